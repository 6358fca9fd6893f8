#include "match/text_trim.h"

#include <optional>

namespace match {

namespace {

bool is_trimmed_away(QChar ch) {
    return ch.isSpace() || ch.category() == QChar::Other_Control;
}

// The canonical form of a whole number: "-" for negatives, no leading
// zeros, and "0" for every spelling of zero. None when the text is not one.
std::optional<QString> canonical_integer(const QString& text) {
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    if (pos == text.size()) {
        return std::nullopt;
    }
    for (qsizetype i = pos; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return std::nullopt;
        }
    }
    while (pos < text.size() - 1 && text[pos] == u'0') {
        ++pos;
    }
    QString digits = text.mid(pos);
    if (digits == u"0") {
        return digits;
    }
    return negative ? QStringLiteral("-") + digits : digits;
}

} // namespace

QString trim_text(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_trimmed_away(text[begin])) {
        ++begin;
    }
    while (end > begin && is_trimmed_away(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

bool equal_as_integers(const QString& a, const QString& b) {
    const auto ca = canonical_integer(a);
    const auto cb = canonical_integer(b);
    return ca && cb && *ca == *cb;
}

} // namespace match
