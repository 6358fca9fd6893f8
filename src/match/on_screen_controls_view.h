#pragma once

#include <QPointF>

#include <optional>

namespace match {

// What the match controller asks of the on-screen joystick and touch
// buttons shown on phones. The controls widget implements it; its buttons
// press and release their actions in the input action map themselves.
class OnScreenControlsView {
public:
    virtual ~OnScreenControlsView() = default;

    virtual void set_controls_visible(bool visible) = 0;
    // The joystick's current value, each component in -1..1, x growing to
    // the right and y downward; none when there is no joystick.
    [[nodiscard]] virtual std::optional<QPointF> joystick_value() const = 0;
};

} // namespace match
