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
class RefreshScheduler {
public:
    enum class Policy {
        // One refresh per applied update, at its whole-state change event.
        OncePerUpdate,
        // A refresh at every notification and at the whole-state change
        // event; the comparison tests run it against OncePerUpdate.
        EveryNotification,
    };

    explicit RefreshScheduler(std::function<void()> refresh) : _refresh(std::move(refresh)) {}

    void set_policy(Policy policy) { _policy = policy; }
    [[nodiscard]] Policy policy() const { return _policy; }

    // A field notification came; inside_update tells whether the room is
    // delivering the notifications of an update (Room::is_delivering_update).
    void field_notified(bool inside_update);
    // The room's whole-state change event: the update is complete.
    void update_applied();

private:
    std::function<void()> _refresh;
    Policy _policy = Policy::OncePerUpdate;
};

} // namespace match
