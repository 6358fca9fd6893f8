#include "match/action_input.h"

#include "input/input_action_map.h"
#include "match/on_screen_controls_view.h"
#include "platform/clock.h"

namespace match {

ActionInput::ActionInput(const input::InputActionMap* actions, const OnScreenControlsView* controls,
                         const platform::Clock& clock, Effects& effects)
    : _actions(actions), _controls(controls), _clock(clock), _effects(effects) {}

bool ActionInput::can_act(const Situation& situation) {
    return situation.has_room && !situation.my_entity_id.isEmpty() && situation.playing &&
           situation.countdown_remaining_sec <= 0.0;
}

bool ActionInput::_held(const char* action) const {
    return _actions != nullptr && _actions->is_action_pressed(QString::fromLatin1(action));
}

int ActionInput::direction_code(bool right, bool left, bool down, bool up) {
    const int horizontal = (right ? 1 : 0) - (left ? 1 : 0);
    const int vertical = (down ? 1 : 0) - (up ? 1 : 0);
    // Indexed by [vertical + 1][horizontal + 1]: codes run clockwise from
    // east, screen y growing downward.
    static constexpr int CODES[3][3] = {
        {5, 6, 7},
        {4, DIR_STOP, 0},
        {3, 2, 1},
    };
    return CODES[vertical + 1][horizontal + 1];
}

int ActionInput::input_dir() const {
    bool right = _held("move_right");
    bool left = _held("move_left");
    bool down = _held("move_down");
    bool up = _held("move_up");
    // The joystick adds to the keys and never clears a held key; it is read
    // whether the controls are shown or not.
    if (_controls != nullptr) {
        if (const std::optional<QPointF> value = _controls->joystick_value()) {
            right = right || value->x() > JOYSTICK_DIR_THRESHOLD;
            left = left || value->x() < -JOYSTICK_DIR_THRESHOLD;
            down = down || value->y() > JOYSTICK_DIR_THRESHOLD;
            up = up || value->y() < -JOYSTICK_DIR_THRESHOLD;
        }
    }
    return direction_code(right, left, down, up);
}

void ActionInput::step(const Situation& situation) {
    const bool acting = can_act(situation);
    if (!acting) {
        // While the player has a figure but cannot act, the first frame of
        // acting must send its direction, even a stop.
        if (situation.has_room && !situation.my_entity_id.isEmpty()) {
            _last_sent_dir = -1;
        }
        // A press that began while acting was not allowed is used up: it
        // acts only after a release.
        _was_pressed.fill(true);
        return;
    }

    const int dir = input_dir();
    if (dir != _last_sent_dir) {
        _last_sent_dir = dir;
        _effects.send(messages::move(dir));
    }

    for (std::size_t i = 0; i < PRESS_ACTIONS.size(); ++i) {
        if (!_held(PRESS_ACTIONS[i])) {
            _was_pressed[i] = false;
        } else if (!_was_pressed[i]) {
            _was_pressed[i] = true;
            _do_action(static_cast<Press>(i), situation);
        }
    }
}

void ActionInput::_do_action(Press action, const Situation& situation) {
    switch (action) {
    case Press::Oath:
        _effects.log(QStringLiteral("[宣誓] 我宣誓"));
        _effects.send(messages::oath());
        _effects.play_cue(QStringLiteral("oath"));
        break;
    case Press::Suspicion:
        _effects.log(QStringLiteral("[起疑] 我起疑"));
        _effects.send(messages::suspicion());
        _effects.play_cue(QStringLiteral("suspicion"));
        break;
    case Press::PlaceBomb:
        // The cue and the feed line follow when the state shows the bomb.
        if (!situation.preferred_target_id.isEmpty()) {
            _effects.send(messages::place_bomb(situation.preferred_target_id));
        }
        break;
    case Press::Defuse:
        _defuse(situation);
        break;
    case Press::CycleTargetPrev:
        _effects.cycle_target(-1);
        break;
    case Press::CycleTargetNext:
        _effects.cycle_target(1);
        break;
    }
}

void ActionInput::_defuse(const Situation& situation) {
    // During the penalty the press does nothing at all, and it is used up.
    if (_clock.monotonic_ms() < situation.defuse_penalty_until_ms) {
        return;
    }
    const int defused = situation.exposed_bombs_on_me_count;
    if (defused > 0) {
        _effects.append_local_feed(QStringLiteral("[你尝试拆弹，拆掉了%1个炸弹]").arg(defused));
        _effects.show_self_foot_note(QStringLiteral("你尝试拆弹，拆掉了%1枚炸弹").arg(defused),
                                     DEFUSE_NOTE_COLOUR);
    }
    // The server refuses to defuse bombs that are not exposed yet and says
    // so in its "defuse_blocked" line: claiming a success or sounding one
    // here would contradict it.
    const bool only_unexposed_bombs = defused == 0 && situation.bombs_on_me_count > 0;
    if (!only_unexposed_bombs) {
        // Without any bomb too: the server answers with its penalty.
        _effects.play_cue(QStringLiteral("defused"));
    }
    _effects.send(messages::defuse());
}

} // namespace match
