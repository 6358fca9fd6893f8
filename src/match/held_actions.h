#pragma once

#include <QString>

namespace match {

// Whether an input action ("move_up", "oath", ...) is held at this moment.
// The input action map answers it for the keys and the touch buttons; tests
// hold actions by hand.
class HeldActions {
public:
    virtual ~HeldActions() = default;
    [[nodiscard]] virtual bool is_action_pressed(const QString& action) const = 0;
};

} // namespace match
