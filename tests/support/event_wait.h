#pragma once

#include <functional>

namespace test_support {

// Runs the event loop until `done` holds or `timeout_ms` has passed, for
// tests and tools that wait on a real socket or process; false when the time
// ran out. `each_pass`, when given, runs after every pass of the loop (a
// frame of the frame loop, say).
bool wait_until(const std::function<bool()>& done, int timeout_ms,
                const std::function<void()>& each_pass = {});

} // namespace test_support
