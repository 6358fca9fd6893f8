#include "platform/log.h"

#include <atomic>

namespace platform {
namespace {

// Any thread may write a line, so the pointer is read and swapped atomically.
std::atomic<Log*> installed_sink{nullptr};

} // namespace

Log::Installation::Installation(Log& sink) : _replaced(installed_sink.exchange(&sink)) {}

Log::Installation::~Installation() {
    installed_sink.store(_replaced);
}

Log* Log::installed() {
    return installed_sink.load();
}

} // namespace platform
