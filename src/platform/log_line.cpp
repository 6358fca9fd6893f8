#include "platform/log_line.h"

#include "platform/log.h"

#include <algorithm>

namespace platform {
namespace {

// Characters that are shown as an escape rather than written.
bool needs_escape(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) {
        return true; // C0 controls, DEL, C1 controls
    }
    switch (c) {
    case 0x061c: // Arabic letter mark
    case 0x200e: // left-to-right mark
    case 0x200f: // right-to-left mark
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        break;
    }
    return (c >= 0x202a && c <= 0x202e) || // embeddings and overrides
           (c >= 0x2066 && c <= 0x2069) || // isolates
           (c >= 0xd800 && c <= 0xdfff);   // a surrogate without its pair
}

QString escaped(char32_t c) {
    switch (c) {
    case U'\n':
        return QStringLiteral("\\n");
    case U'\r':
        return QStringLiteral("\\r");
    case U'\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    if (c <= 0xff) {
        return QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
    }
    return QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
}

} // namespace

QString terminal_safe_line(const QString& line, qsizetype max_chars) {
    QString safe;
    safe.reserve(std::min(line.size(), max_chars) + 16);
    qsizetype written = 0;
    qsizetype index = 0;
    while (index < line.size()) {
        const QChar unit = line.at(index);
        char32_t c = unit.unicode();
        qsizetype units = 1;
        if (unit.isHighSurrogate() && index + 1 < line.size() &&
            line.at(index + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, line.at(index + 1));
            units = 2;
        }
        // An escape counts as the characters it is written with, so the cut
        // never splits one.
        const QString piece = needs_escape(c) ? escaped(c) : line.mid(index, units);
        const qsizetype length = needs_escape(c) ? piece.size() : 1;
        if (written + length > max_chars) {
            break;
        }
        safe += piece;
        written += length;
        index += units;
    }
    if (index < line.size()) {
        qsizetype rest = 0;
        for (qsizetype i = index; i < line.size(); ++i) {
            if (!line.at(i).isLowSurrogate() || i == index || !line.at(i - 1).isHighSurrogate()) {
                ++rest;
            }
        }
        safe += QStringLiteral("… (%1 more characters)").arg(rest);
    }
    return safe;
}

void log_line(const QString& line) {
    if (Log* sink = Log::installed()) {
        sink->write_line(terminal_safe_line(line));
    }
}

} // namespace platform
