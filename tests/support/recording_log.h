#pragma once

#include "platform/log.h"

#include <QString>
#include <QStringList>

namespace test_support {

// Installs itself as the process's log sink for its lifetime and keeps every
// line written meanwhile, as the terminal would show it.
class RecordingLog final : public platform::Log {
public:
    void write_line(const QString& line) override { lines.append(line); }

    QStringList lines;

private:
    // Last, so the sink is taken out before the lines go.
    platform::Log::Installation _installation{*this};
};

} // namespace test_support
