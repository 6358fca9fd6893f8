#pragma once

#include "match/messages.h"
#include "match/rgba.h"

#include <QString>

#include <array>
#include <cstdint>

namespace input {
class InputActionMap;
}

namespace platform {
class Clock;
}

namespace match {

class OnScreenControlsView;

// The player's input, sampled once per frame: whether the player may act,
// the movement direction from the four move actions and the joystick (sent
// only when it changes), and six actions taken once per press.
class ActionInput {
public:
    static constexpr int DIR_STOP = 8;
    // A joystick component must exceed it to count as a direction.
    static constexpr double JOYSTICK_DIR_THRESHOLD = 0.3;
    static constexpr Rgba DEFUSE_NOTE_COLOUR{0.2, 0.85, 0.9, 1.0};
    // The six actions taken once per press, in the order a frame handles
    // them; PRESS_ACTIONS names them in the same order.
    enum class Press : std::size_t {
        Oath,
        Suspicion,
        PlaceBomb,
        Defuse,
        CycleTargetPrev,
        CycleTargetNext,
    };
    static constexpr std::array<const char*, 6> PRESS_ACTIONS{
        "oath", "suspicion", "place_bomb", "defuse", "cycle_target_prev", "cycle_target_next",
    };

    // Where the work of the actions goes.
    class Effects {
    public:
        virtual ~Effects() = default;
        virtual void send(const OutgoingMessage& message) = 0;
        virtual void play_cue(const QString& category) = 0;
        virtual void log(const QString& line) = 0;
        virtual void append_local_feed(const QString& line) = 0;
        virtual void show_self_foot_note(const QString& text, const Rgba& colour) = 0;
        virtual void cycle_target(int direction) = 0;
    };

    // What the rest of the match says about this frame.
    struct Situation {
        bool has_room = false;
        QString my_entity_id;
        bool playing = false;
        double countdown_remaining_sec = 0.0;
        std::int64_t defuse_penalty_until_ms = 0;
        QString preferred_target_id;
        int bombs_on_me_count = 0;
        // Of those, the exposed ones: the only bombs the server defuses.
        int exposed_bombs_on_me_count = 0;
    };

    // The action map and the controls may be null: nothing is held, no
    // joystick is read.
    ActionInput(const input::InputActionMap* actions, const OnScreenControlsView* controls,
                const platform::Clock& clock, Effects& effects);

    void set_sources(const input::InputActionMap* actions, const OnScreenControlsView* controls) {
        _actions = actions;
        _controls = controls;
    }

    // One frame of input.
    void step(const Situation& situation);

    // The direction code of the input now, 0..7 or DIR_STOP.
    [[nodiscard]] int input_dir() const;
    // The direction code of a set of held directions; opposite directions
    // cancel each other.
    [[nodiscard]] static int direction_code(bool right, bool left, bool down, bool up);

    [[nodiscard]] static bool can_act(const Situation& situation);
    // The code last sent in "move"; -1 when none is to be taken as sent.
    [[nodiscard]] int last_sent_dir() const { return _last_sent_dir; }
    [[nodiscard]] bool was_pressed(Press action) const {
        return _was_pressed[static_cast<std::size_t>(action)];
    }

private:
    [[nodiscard]] bool _held(const char* action) const;
    void _do_action(Press action, const Situation& situation);
    void _defuse(const Situation& situation);

    const input::InputActionMap* _actions;
    const OnScreenControlsView* _controls;
    const platform::Clock& _clock;
    Effects& _effects;

    int _last_sent_dir = -1;
    // One flag per action of PRESS_ACTIONS: the press has been taken (or is
    // not to be taken) until the action is released.
    std::array<bool, PRESS_ACTIONS.size()> _was_pressed{};
};

} // namespace match
