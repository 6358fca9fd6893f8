#include "platform/log_line.h"

#include <QByteArray>

#include <cstdio>

namespace platform {

void log_line(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace platform
