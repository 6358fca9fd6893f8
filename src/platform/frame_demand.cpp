/*
 * Turns one owner's yes or no into +1 or -1 on the loop's demand count.
 */
#include "platform/frame_demand.h"

#include "platform/frame_loop.h"

namespace platform {

FrameDemand::FrameDemand(FrameLoop& loop) : _loop(&loop) {}

FrameDemand::~FrameDemand() {
    set_needed(false);
}

void FrameDemand::set_needed(bool needed) {
    // A repeated value must not count twice, or the total would drift.
    if (needed == _needed) {
        return;
    }
    _needed = needed;
    if (_loop != nullptr) {
        _loop->_change_demand(needed ? 1 : -1);
    }
}

} // namespace platform
