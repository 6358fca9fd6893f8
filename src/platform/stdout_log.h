#pragma once

#include "platform/log.h"

namespace platform {

// Writes each line to standard output in UTF-8 with one line break and
// flushes it, so that lines of the client and of a test driving it keep
// their order.
class StdoutLog final : public Log {
public:
    void write_line(const QString& line) override;
};

} // namespace platform
