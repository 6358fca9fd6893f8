#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdint>

namespace platform {

// Monotonic milliseconds since the process started and the local time of
// day. Replaced by ManualClock in tests.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::int64_t monotonic_ms() const = 0;
    // "HH:MM:SS" on a 24-hour clock.
    [[nodiscard]] virtual QString time_of_day_text() const = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    [[nodiscard]] std::int64_t monotonic_ms() const override;
    [[nodiscard]] QString time_of_day_text() const override;

private:
    QElapsedTimer _since_start;
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    [[nodiscard]] std::int64_t monotonic_ms() const override { return _ms; }
    [[nodiscard]] QString time_of_day_text() const override { return _time_of_day; }

    void advance_ms(std::int64_t ms) { _ms += ms; }
    void set_ms(std::int64_t ms) { _ms = ms; }
    void set_time_of_day_text(const QString& text) { _time_of_day = text; }

private:
    std::int64_t _ms = 0;
    QString _time_of_day = QStringLiteral("12:00:00");
};

} // namespace platform
