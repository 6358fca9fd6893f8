#include "match/refresh_scheduler.h"

namespace match {

void RefreshScheduler::field_notified(bool inside_update) {
    // The update's whole-state event follows and refreshes for it.
    if (inside_update && _policy == Policy::OncePerUpdate) {
        return;
    }
    _refresh();
}

void RefreshScheduler::update_applied() {
    _refresh();
}

} // namespace match
