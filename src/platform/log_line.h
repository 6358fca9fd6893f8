#pragma once

#include <QString>

namespace platform {

// Writes one plain line to standard output and flushes it, so that lines of
// the client and of a test driving it keep their order.
void log_line(const QString& line);

} // namespace platform
