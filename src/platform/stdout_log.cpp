/*
 * Converts a line to UTF-8 and writes it by byte count, so an embedded null does not cut it short.
 */
#include "platform/stdout_log.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace platform {

void StdoutLog::write_line(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace platform
