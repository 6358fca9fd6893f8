/*
 * Lists the controller buttons, names them for the player and turns stored numbers back into
 * buttons. The list and the conversion both rely on the enumerators running from 0 without gaps.
 */
#include "input/pad_button.h"

namespace input {

const std::array<PadButton, PAD_BUTTON_COUNT>& all_pad_buttons() {
    // Built once, on the first call, so the returned reference stays valid and later calls cost
    // nothing more.
    static const std::array<PadButton, PAD_BUTTON_COUNT> buttons = [] {
        std::array<PadButton, PAD_BUTTON_COUNT> all{};
        for (int i = 0; i < PAD_BUTTON_COUNT; ++i) {
            all[static_cast<std::size_t>(i)] = static_cast<PadButton>(i);
        }
        return all;
    }();
    return buttons;
}

QString pad_button_name(PadButton button) {
    switch (button) {
    case PadButton::a:
        return QStringLiteral("A");
    case PadButton::b:
        return QStringLiteral("B");
    case PadButton::x:
        return QStringLiteral("X");
    case PadButton::y:
        return QStringLiteral("Y");
    case PadButton::back:
        return QStringLiteral("返回键");
    case PadButton::guide:
        return QStringLiteral("主页键");
    case PadButton::start:
        return QStringLiteral("开始键");
    case PadButton::left_stick:
        return QStringLiteral("左摇杆按下");
    case PadButton::right_stick:
        return QStringLiteral("右摇杆按下");
    case PadButton::left_shoulder:
        return QStringLiteral("LB");
    case PadButton::right_shoulder:
        return QStringLiteral("RB");
    case PadButton::dpad_up:
        return QStringLiteral("十字键上");
    case PadButton::dpad_down:
        return QStringLiteral("十字键下");
    case PadButton::dpad_left:
        return QStringLiteral("十字键左");
    case PadButton::dpad_right:
        return QStringLiteral("十字键右");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return QStringLiteral("?");
}

std::optional<PadButton> pad_button_from_int(long long value) {
    // The range is checked on the wide type before the cast, so a huge number cannot be cut down
    // to a valid one. With 15 buttons, 14 gives dpad_right and 15 gives none.
    if (value < 0 || value >= PAD_BUTTON_COUNT) {
        return std::nullopt;
    }
    return static_cast<PadButton>(value);
}

} // namespace input
