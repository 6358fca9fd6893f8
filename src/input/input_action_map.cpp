/*
 * Answers whether a named action is held by comparing its list of inputs with the keys and mouse
 * buttons that are down at the moment of the query. Events enter through eventFilter or directly
 * through handle_event, which updates _held_keys and _held_buttons or, on a loss of focus, clears
 * them. A press by call is a separate flag on the action, so it and the held inputs never
 * overwrite each other outside release_all. The held inputs are not stored per action, which is
 * why editing an action's inputs needs no update of the held state.
 */
#include "input/input_action_map.h"

#include "input/physical_key.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace input {

namespace {

// Identities of held keys: scan codes and key codes live in separate ranges,
// so a key known by its scan code never matches one known by its key code.
constexpr quint64 BY_SCAN_CODE = quint64{1} << 32;
// Scan codes and key codes fill at most the low 32 bits, so the tags above them cannot collide:
// scan code 0x26 becomes 0x100000026 and key code 0x26 becomes 0x200000026.
constexpr quint64 BY_KEY_CODE = quint64{2} << 32;

// Press and release must yield the same value, or the release would not find its entry. The scan
// code comes first because the produced key can change in between: on a US layout, 1 pressed with
// Shift arrives as an exclamation mark but is released as 1 if Shift goes up first.
quint64 key_identity(const QKeyEvent& event) {
    if (event.nativeScanCode() != 0) {
        return BY_SCAN_CODE | event.nativeScanCode();
    }
    // The cast to an unsigned 32-bit value keeps a negative code from spreading its sign into the
    // tag bits. With no scan code, physical_key_code falls back to the logical code.
    return BY_KEY_CODE | static_cast<quint32>(physical_key_code(event));
}

bool is_focus_loss(QObject* receiver, const QEvent& event) {
    switch (event.type()) {
    case QEvent::ApplicationDeactivate:
        return true;
    case QEvent::ApplicationStateChange:
        return static_cast<const QApplicationStateChangeEvent&>(event).applicationState() !=
               Qt::ApplicationActive;
    case QEvent::FocusOut:
        // Focus moving between widgets inside one window keeps the keys; the
        // window itself losing the keyboard does not.
        return qobject_cast<QWindow*>(receiver) != nullptr;
    default:
        return false;
    }
}

} // namespace

InputActionMap::InputActionMap(QObject* parent) : QObject(parent) {}

InputActionMap::~InputActionMap() {
    remove_application_filter();
}

void InputActionMap::add_action(const QString& action) {
    if (!has_action(action)) {
        // Names stay unique because this is the only place that adds an action; _find relies on it
        // when it stops at the first match.
        _actions.push_back(Action{action, {}, false});
    }
}

void InputActionMap::erase_action(const QString& action) {
    const auto it = std::ranges::find(_actions, action, &Action::name);
    if (it != _actions.end()) {
        _actions.erase(it);
        // Sent after the removal, so a slot that asks the map no longer finds the action. It is
        // sent even if the action had no inputs.
        emit action_events_changed(action);
    }
}

bool InputActionMap::has_action(const QString& action) const {
    return _find(action) != nullptr;
}

QStringList InputActionMap::get_actions() const {
    QStringList names;
    names.reserve(static_cast<qsizetype>(_actions.size()));
    for (const Action& action : _actions) {
        names.append(action.name);
    }
    return names;
}

QList<InputEvent> InputActionMap::action_get_events(const QString& action) const {
    const Action* found = _find(action);
    return found != nullptr ? found->events : QList<InputEvent>();
}

bool InputActionMap::action_has_event(const QString& action, const InputEvent& event) const {
    const Action* found = _find(action);
    return found != nullptr && found->events.contains(event);
}

void InputActionMap::action_add_event(const QString& action, const InputEvent& event) {
    Action* found = _find(action);
    // Inputs are compared by all their fields, so a physical key and a logical key with the same
    // code count as two different inputs and may both be listed.
    if (found == nullptr || found->events.contains(event)) {
        return;
    }
    found->events.append(event);
    emit action_events_changed(action);
}

void InputActionMap::action_erase_event(const QString& action, const InputEvent& event) {
    Action* found = _find(action);
    // removeAll returns how many entries went, so an input the action does not have causes no
    // signal.
    if (found != nullptr && found->events.removeAll(event) > 0) {
        emit action_events_changed(action);
    }
}

void InputActionMap::action_erase_events(const QString& action) {
    Action* found = _find(action);
    if (found != nullptr && !found->events.isEmpty()) {
        found->events.clear();
        emit action_events_changed(action);
    }
}

bool InputActionMap::is_action_pressed(const QString& action) const {
    const Action* found = _find(action);
    if (found == nullptr) {
        return false;
    }
    return found->pressed_by_call ||
           std::ranges::any_of(found->events, [this](const InputEvent& e) { return _is_held(e); });
}

void InputActionMap::action_press(const QString& action) {
    if (Action* found = _find(action)) {
        // This is a flag and not a count: after two presses a single action_release clears it.
        found->pressed_by_call = true;
    }
}

void InputActionMap::action_release(const QString& action) {
    if (Action* found = _find(action)) {
        found->pressed_by_call = false;
    }
}

// A key that is still down counts again from its next press event. Auto-repeat presses are enough
// for that, since _key_pressed does not filter them out.
void InputActionMap::release_all() {
    _held_keys.clear();
    _held_buttons = Qt::NoButton;
    for (Action& action : _actions) {
        action.pressed_by_call = false;
    }
}

void InputActionMap::install_application_filter() {
    // Without an application object nothing is installed and the flag stays false, so a later call
    // can still succeed. The flag also keeps repeated calls from installing the filter again.
    if (!_filter_installed && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
        _filter_installed = true;
    }
}

void InputActionMap::remove_application_filter() {
    if (_filter_installed && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    _filter_installed = false;
}

void InputActionMap::handle_event(QObject* receiver, const QEvent* event) {
    if (event == nullptr) {
        return;
    }
    // A key or click reaches the window and then each widget it propagates
    // to; every step repeats the same fact, so taking it again changes nothing.
    switch (event->type()) {
    case QEvent::KeyPress:
        _key_pressed(*static_cast<const QKeyEvent*>(event));
        return;
    case QEvent::KeyRelease:
        _key_released(*static_cast<const QKeyEvent*>(event));
        return;
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a double click to a widget as this type instead of a plain
    // press; without this case the button would not count as held during that press.
    case QEvent::MouseButtonDblClick:
        _held_buttons |= static_cast<const QMouseEvent*>(event)->button();
        return;
    case QEvent::MouseButtonRelease:
        _held_buttons &= ~static_cast<const QMouseEvent*>(event)->button();
        return;
    default:
        break;
    }
    // Reached only by events that are neither key nor mouse button events.
    if (is_focus_loss(receiver, *event)) {
        release_all();
    }
}

bool InputActionMap::eventFilter(QObject* watched, QEvent* event) {
    handle_event(watched, event);
    // Returning false lets the event go on to its receiver.
    return false;
}

// The pointer leads into the _actions vector, so adding or erasing an action can invalidate it;
// use it at once and do not keep it.
const InputActionMap::Action* InputActionMap::_find(const QString& action) const {
    const auto it = std::ranges::find(_actions, action, &Action::name);
    return it != _actions.end() ? &*it : nullptr;
}

InputActionMap::Action* InputActionMap::_find(const QString& action) {
    const auto it = std::ranges::find(_actions, action, &Action::name);
    return it != _actions.end() ? &*it : nullptr;
}

bool InputActionMap::_is_held(const InputEvent& event) const {
    if (event.kind == InputEvent::Kind::mouse_button) {
        // testFlag with a zero flag is true when no flag is set, so without the first check an
        // input with NoButton would count as held whenever no mouse button is down.
        return event.mouse_button != Qt::NoButton && _held_buttons.testFlag(event.mouse_button);
    }
    // A key input names its key by place when it can, by the produced key
    // otherwise.
    if (event.physical_keycode != 0) {
        return std::ranges::any_of(_held_keys, [&](const HeldKey& held) {
            return held.physical_keycode == event.physical_keycode;
        });
    }
    if (event.logical_keycode != 0) {
        return std::ranges::any_of(_held_keys, [&](const HeldKey& held) {
            return held.logical_keycode == event.logical_keycode;
        });
    }
    return false;
}

void InputActionMap::_key_pressed(const QKeyEvent& event) {
    const int physical = physical_key_code(event);
    const int logical = logical_key_code(event);
    // A key with neither code could match no input, as _is_held skips codes of 0.
    if (physical == 0 && logical == 0) {
        return;
    }
    const quint64 identity = key_identity(event);
    const auto it = std::ranges::find(_held_keys, identity, &HeldKey::identity);
    // Repeats and the same press seen at another receiver land here. The codes are refreshed
    // because they may have changed while the key stayed down, for instance when Shift joined it.
    if (it != _held_keys.end()) {
        it->physical_keycode = physical;
        it->logical_keycode = logical;
        return;
    }
    // Entries are per key, not per code. On Linux left Shift (scan code 50) and right Shift (62)
    // both have the physical code Key_Shift but get two entries, so releasing one leaves Shift
    // held by the other.
    _held_keys.push_back(HeldKey{identity, physical, logical});
}

void InputActionMap::_key_released(const QKeyEvent& event) {
    // A held key repeats as release and press pairs marked as repeats; it is
    // still down.
    if (event.isAutoRepeat()) {
        return;
    }
    // Finding no entry is normal: the release may reach a second receiver, or release_all may have
    // cleared the list while the key was down.
    std::erase_if(_held_keys, [identity = key_identity(event)](const HeldKey& h) {
        return h.identity == identity;
    });
}

} // namespace input
