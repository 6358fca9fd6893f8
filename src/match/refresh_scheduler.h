#pragma once

#include <functional>

namespace match {

// Decides when the match screen's full refresh runs. One state update of the
// room raises a field notification per changed root field and then the
// whole-state change event, all on the same, fully applied state; a refresh at
// each of them would repeat the first one's work without showing anything new.
// So the notifications inside an update wait for its whole-state event, which
// runs one refresh. A notification outside an update (a room that reports a
// single change) refreshes at once.
//
// One thing a repeated refresh did show: a feed line that a refresh's own
// later steps add (the player's bomb being set) shows from the next refresh
// on, which was the update's second one. After the refresh of an update with
// notifications the feed therefore shows such lines at once, as that second
// refresh did; everything else it would do again is already shown (and a
// second sync of the figures would read them all as standing still).
class RefreshScheduler {
public:
    enum class Policy {
        // One refresh per applied update, at its whole-state change event.
        OncePerUpdate,
        // A refresh at every notification and at the whole-state change
        // event; the comparison tests run it against OncePerUpdate.
        EveryNotification,
    };

    // refresh runs the full refresh; show_late_lines shows the feed lines
    // that the refresh's own steps added after its feed step.
    RefreshScheduler(std::function<void()> refresh, std::function<void()> show_late_lines)
        : _refresh(std::move(refresh)), _show_late_lines(std::move(show_late_lines)) {}

    void set_policy(Policy policy) { _policy = policy; }
    [[nodiscard]] Policy policy() const { return _policy; }

    // A field notification came; inside_update tells whether the room is
    // delivering the notifications of an update (Room::is_delivering_update).
    void field_notified(bool inside_update);
    // The room's whole-state change event: the update is complete.
    void update_applied();

private:
    std::function<void()> _refresh;
    std::function<void()> _show_late_lines;
    Policy _policy = Policy::OncePerUpdate;
    // A notification of the update under way has waited for its end.
    bool _update_notified = false;
};

} // namespace match
