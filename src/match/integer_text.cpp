#include "match/integer_text.h"

#include <optional>

namespace match {

namespace {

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

bool equal_as_integers(const QString& a, const QString& b) {
    const auto ca = canonical_integer(a);
    const auto cb = canonical_integer(b);
    return ca && cb && *ca == *cb;
}

} // namespace match
