/*
 * Lays out the joystick at the bottom left and the touch buttons at the bottom right, and passes
 * button presses on to the input action map. The joystick does not go through the map: its value
 * is read by joystick_value. Hiding and destroying the widget share one release step.
 */
#include "controls/on_screen_controls.h"

#include "controls/touch_button.h"
#include "controls/touch_button_image.h"
#include "controls/virtual_joystick.h"
#include "input/input_action_map.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace controls {

OnScreenControls::OnScreenControls(input::InputActionMap* actions, QWidget* parent)
    : QWidget(parent), _actions(actions), _joystick(new VirtualJoystick(this)),
      _touch_buttons(new QWidget(this)) {
    setObjectName(QStringLiteral("OnScreenControls"));
    // Only the joystick and the buttons draw; the map shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    _touch_buttons->setObjectName(QStringLiteral("TouchButtons"));

    // One image for all four buttons.
    const QImage image = make_touch_button_image();
    auto* grid = new QGridLayout(_touch_buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    for (std::size_t i = 0; i < BINDINGS.size(); ++i) {
        const Binding& binding = BINDINGS[i];
        auto* button = new TouchButton(QString::fromLatin1(binding.object_name),
                                       QString::fromUtf8(binding.caption),
                                       QString::fromLatin1(binding.action), _touch_buttons);
        button->set_normal_image(image);
        // The map is checked at each press, so without one a button still goes down on screen but
        // presses no action.
        connect(button, &TouchButton::pressed, this, [this, button] {
            if (_actions != nullptr) {
                _actions->action_press(button->action());
            }
        });
        connect(button, &TouchButton::released, this, [this, button] {
            if (_actions != nullptr) {
                _actions->action_release(button->action());
            }
        });
        _buttons[i] = button;
        // Two buttons to a row: index 2, "Bomb", gets row 1 and column 0, below "Oath".
        grid->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(_joystick, 0, Qt::AlignLeft | Qt::AlignBottom);
    row->addStretch(1);
    row->addWidget(_touch_buttons, 0, Qt::AlignRight | Qt::AlignBottom);
}

// The QWidget base destructor deletes the child widgets only after this body, so the joystick and
// buttons are still there to be released.
OnScreenControls::~OnScreenControls() {
    // A button held when the screen goes must not leave its action held.
    _release_held_buttons();
}

void OnScreenControls::set_controls_visible(bool visible) {
    if (!visible) {
        _release_held_buttons();
    }
    setVisible(visible);
}

std::optional<QPointF> OnScreenControls::joystick_value() const {
    return _joystick->value();
}

TouchButton* OnScreenControls::button(const QString& object_name) const {
    for (TouchButton* button : _buttons) {
        if (button->objectName() == object_name) {
            return button;
        }
    }
    return nullptr;
}

// setDown(false) raises no released signal, so the action is released here by call. Afterwards
// isDown is false, so a second run, such as hiding and then destroying, does not release the same
// press twice.
void OnScreenControls::_release_held_buttons() {
    // The lift of a finger on a hidden control may never arrive.
    _joystick->release();
    for (TouchButton* button : _buttons) {
        if (button != nullptr && button->isDown()) {
            button->setDown(false);
            if (_actions != nullptr) {
                _actions->action_release(button->action());
            }
        }
    }
}

} // namespace controls
