#pragma once

#include "match/on_screen_controls_view.h"

#include <optional>

namespace test_support {

// On-screen controls that remember their visibility and offer a joystick
// value set by hand (none: no joystick).
class ManualControls final : public match::OnScreenControlsView {
public:
    void set_controls_visible(bool shown) override {
        visible = shown;
        ++visibility_calls;
    }
    [[nodiscard]] std::optional<QPointF> joystick_value() const override { return joystick; }

    bool visible = false;
    int visibility_calls = 0;
    std::optional<QPointF> joystick;
};

} // namespace test_support
