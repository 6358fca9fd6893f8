/*
 * Turns a controller button press into key events or a click for the widget that would get the
 * keyboard. A press must first pass two gates, play in progress and binding capture; then a target
 * is looked up and the button decides what it receives.
 */
#include "app/pad_menu_navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace app {

namespace {

// Where a key would go now: the focused widget, else the active window.
QWidget* key_target() {
    if (QWidget* focused = QApplication::focusWidget()) {
        return focused;
    }
    return QApplication::activeWindow();
}

// sendEvent handles each event before it returns and does not take ownership, so both events can
// live on the stack.
void send_key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

PadMenuNavigator::PadMenuNavigator(std::function<bool()> in_play,
                                   const input::PadButtonSource* source, QObject* parent)
    : QObject(parent), _in_play(std::move(in_play)), _source(source) {}

void PadMenuNavigator::button_pressed(input::PadButton button) {
    // An empty in_play counts as not playing, and a null source as not capturing.
    if ((_in_play && _in_play()) || (_source != nullptr && _source->is_capturing())) {
        return;
    }
    QWidget* target = key_target();
    if (target == nullptr) {
        return;
    }
    switch (button) {
    case input::PadButton::dpad_down:
        send_key(target, Qt::Key_Tab);
        break;
    case input::PadButton::dpad_up:
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent.
        send_key(target, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case input::PadButton::dpad_left:
        send_key(target, Qt::Key_Left);
        break;
    case input::PadButton::dpad_right:
        send_key(target, Qt::Key_Right);
        break;
    case input::PadButton::a:
        // A disabled button takes the other branch and gets Return like any other widget.
        if (auto* pressable = qobject_cast<QAbstractButton*>(target);
            pressable != nullptr && pressable->isEnabled()) {
            pressable->click();
        } else {
            send_key(target, Qt::Key_Return);
        }
        break;
    case input::PadButton::b:
        send_key(target, Qt::Key_Escape);
        break;
    default:
        break;
    }
}

} // namespace app
