#pragma once

#include <QMetaType>
#include <QString>

#include <array>
#include <optional>

namespace input {

// The buttons of a game controller in the usual layout, named by place (A is
// the lower face button). The order is the one SDL's game controller API
// numbers them in, which the gamepad library checks at compile time.
enum class PadButton : int {
    a,
    b,
    x,
    y,
    back,
    guide,
    start,
    left_stick,
    right_stick,
    left_shoulder,
    right_shoulder,
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
};

inline constexpr int PAD_BUTTON_COUNT = static_cast<int>(PadButton::dpad_right) + 1;

// Every button, in order.
[[nodiscard]] const std::array<PadButton, PAD_BUTTON_COUNT>& all_pad_buttons();

// The name a player reads for the button, e.g. "A", "LB", "十字键上".
[[nodiscard]] QString pad_button_name(PadButton button);

// The button a stored number stands for; none for a number out of range.
[[nodiscard]] std::optional<PadButton> pad_button_from_int(long long value);

} // namespace input

Q_DECLARE_METATYPE(input::PadButton)
