#pragma once

#include "input/pad_button.h"
#include "screens/action_button.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class QLabel;
class QWidget;

namespace input {
class PadButtonSource;
}

namespace settings {
class KeyBindManager;
class PadBindPopup;
} // namespace settings

namespace screens {

// The settings screen's controller section: ten buttons that name each
// action's controller button and rebind it through a capture popup, and a
// hint that says whether a controller is there to press. Without a
// controller the buttons show the bindings but cannot be pressed.
class PadBindingSection : public QObject {
    Q_OBJECT
public:
    // key_binds may be null (then nothing is shown or bound); the widgets
    // belong to the screen, which also parents the popup.
    PadBindingSection(QLabel* hint, const std::array<ActionButton, 10>& buttons,
                      settings::KeyBindManager* key_binds, QWidget* screen);

    // Where the controller's presses come from; null when there is none.
    void set_source(input::PadButtonSource* source);

    [[nodiscard]] settings::PadBindPopup* popup() const;
    [[nodiscard]] const QString& pending_action() const { return _pending_action; }

private:
    void _update();
    void _show_popup(const char* action);
    void _on_button_selected(input::PadButton button);

    QLabel* _hint;
    std::array<ActionButton, 10> _buttons;
    settings::KeyBindManager* _key_binds;
    QWidget* _screen;
    QPointer<input::PadButtonSource> _source;
    QPointer<settings::PadBindPopup> _popup;
    QString _pending_action;
};

} // namespace screens
