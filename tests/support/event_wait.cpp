/*
 * Polls a condition between passes of the Qt event loop; the condition is tested before the
 * deadline, so one that already holds succeeds even with a zero timeout.
 */
#include "event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace test_support {

bool wait_until(const std::function<bool()>& done, int timeout_ms,
                const std::function<void()>& each_pass) {
    const QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        if (each_pass) {
            each_pass();
        }
    }
    return true;
}

} // namespace test_support
