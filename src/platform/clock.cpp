/*
 * Reads real time through Qt: milliseconds counted from the SystemClock's construction, and the
 * local time as text.
 */
#include "platform/clock.h"

#include <QTime>

namespace platform {

SystemClock::SystemClock() {
    _since_start.start();
}

std::int64_t SystemClock::monotonic_ms() const {
    return _since_start.elapsed();
}

QString SystemClock::time_of_day_text() const {
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace platform
