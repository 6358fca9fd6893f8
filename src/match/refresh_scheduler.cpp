#include "match/refresh_scheduler.h"

#include <utility>

namespace match {

void RefreshScheduler::field_notified(bool inside_update) {
    // The update's whole-state event follows and refreshes for it.
    if (inside_update && _policy == Policy::OncePerUpdate) {
        _update_notified = true;
        return;
    }
    _refresh();
}

void RefreshScheduler::update_applied() {
    const bool notified = std::exchange(_update_notified, false);
    _refresh();
    if (notified && _policy == Policy::OncePerUpdate) {
        _show_late_lines();
    }
}

} // namespace match
