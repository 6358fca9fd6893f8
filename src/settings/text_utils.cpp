#include "settings/text_utils.h"

namespace settings {

namespace {

bool is_trimmed_away(QChar ch) {
    return ch.isSpace() || ch.category() == QChar::Other_Control;
}

} // namespace

QString trimmed_text(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_trimmed_away(text.at(begin))) {
        ++begin;
    }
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
