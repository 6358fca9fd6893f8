/*
 * Cleans and measures text by Unicode rules. The first two functions work on single QChar units:
 * one flattens line breaks, the other cuts blank ends, and neither calls the other. The last two
 * walk code points instead, stepping over a surrogate pair as one, so a length from one fits as a
 * count for the other.
 */
#include "settings/text_utils.h"

namespace settings {

namespace {

bool is_trimmed_away(QChar ch) {
    return ch.isSpace() || ch.category() == QChar::Other_Control;
}

// Characters that break a line or are no text at all.
bool breaks_one_line(QChar ch) {
    const QChar::Category category = ch.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

} // namespace

QString one_line_text(const QString& text) {
    QString line;
    line.reserve(text.size());
    bool in_break = false;
    for (const QChar ch : text) {
        if (breaks_one_line(ch)) {
            // Only the first character of a run adds a space, so "a\r\nb" gives "a b"; ordinary
            // spaces beside a break are kept.
            if (!in_break) {
                line.append(u' ');
            }
            in_break = true;
            continue;
        }
        in_break = false;
        line.append(ch);
    }
    return line;
}

QString trimmed_text(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_trimmed_away(text.at(begin))) {
        ++begin;
    }
    // Stops at begin, so text that is all blank gives an empty string.
    while (end > begin && is_trimmed_away(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

qsizetype code_point_length(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character; a lone surrogate counts on its own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

} // namespace settings

namespace settings {

QString first_code_points(const QString& text, qsizetype count) {
    qsizetype taken = 0;
    qsizetype i = 0;
    // A count of zero or less takes nothing, and one past the end returns the whole text.
    while (i < text.size() && taken < count) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
        ++i;
        ++taken;
    }
    return text.left(i);
}

} // namespace settings
