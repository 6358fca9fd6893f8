#pragma once

#include <Qt>

namespace input {

// One input that presses an action while it is held: a key, named by its
// place on the keyboard (physical key code) or by the key it produces on the
// active layout (logical key code), or a mouse button. Key codes are Qt::Key
// values; 0 means "none". Keypad keys carry Qt::KeypadModifier in their code
// so that they stay apart from the main block's digits and signs.
struct InputEvent {
    enum class Kind { key, mouse_button };

    Kind kind = Kind::key;
    int physical_keycode = 0;
    int logical_keycode = 0;
    Qt::MouseButton mouse_button = Qt::NoButton;

    [[nodiscard]] static constexpr InputEvent physical_key(int physical_keycode) {
        return {Kind::key, physical_keycode, 0, Qt::NoButton};
    }
    [[nodiscard]] static constexpr InputEvent logical_key(int logical_keycode) {
        return {Kind::key, 0, logical_keycode, Qt::NoButton};
    }
    [[nodiscard]] static constexpr InputEvent mouse(Qt::MouseButton button) {
        return {Kind::mouse_button, 0, 0, button};
    }

    [[nodiscard]] constexpr bool is_key() const { return kind == Kind::key; }

    friend constexpr bool operator==(const InputEvent&, const InputEvent&) = default;
};

} // namespace input
