#pragma once

#include "input/input_event.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QEvent;
class QKeyEvent;

namespace input {

// The named actions of the game, each with the list of inputs that press it,
// and which of them are held right now. An action is held while any of its
// inputs is held or while it has been pressed by a call (the touch buttons do
// that). Held inputs come from the key and mouse button events of every window
// of the application once install_application_filter has run; tests may also
// hand events to handle_event. When the application or one of its windows
// loses focus every held input and every pressed action is released, because
// the release of a key pressed before that moment may never arrive.
class InputActionMap : public QObject {
    Q_OBJECT

public:
    explicit InputActionMap(QObject* parent = nullptr);
    ~InputActionMap() override;

    // Actions, kept in the order they were added.
    void add_action(const QString& action);
    void erase_action(const QString& action);
    [[nodiscard]] bool has_action(const QString& action) const;
    [[nodiscard]] QStringList get_actions() const;

    // The action's inputs in order; empty for an action the map lacks.
    [[nodiscard]] QList<InputEvent> action_get_events(const QString& action) const;
    [[nodiscard]] bool action_has_event(const QString& action, const InputEvent& event) const;
    // Appends the input unless the action already has it; an action the map
    // lacks is left alone.
    void action_add_event(const QString& action, const InputEvent& event);
    void action_erase_event(const QString& action, const InputEvent& event);
    void action_erase_events(const QString& action);

    // Whether the action is held now: a rebinding counts from the next query.
    [[nodiscard]] bool is_action_pressed(const QString& action) const;
    // Presses and releases the action by a call, independent of its inputs:
    // releasing it leaves it held while one of its inputs still is.
    void action_press(const QString& action);
    void action_release(const QString& action);

    // Forgets every held input and every pressed action.
    void release_all();

    // Starts (or stops) watching the events of every object of the
    // application. The map never consumes an event.
    void install_application_filter();
    void remove_application_filter();

    // Takes what one event says about held inputs: key presses and releases
    // (a held key's repeated releases are not releases), mouse buttons, and
    // the loss of focus of the application or of a window.
    void handle_event(QObject* receiver, const QEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The action's list of inputs changed (added, removed or cleared).
    void action_events_changed(const QString& action);

private:
    struct Action {
        QString name;
        QList<InputEvent> events;
        bool pressed_by_call = false;
    };
    // A key that is down, remembered under the identity its release will
    // carry: the native scan code where the platform gives one, otherwise the
    // physical key code.
    struct HeldKey {
        quint64 identity = 0;
        int physical_keycode = 0;
        int logical_keycode = 0;
    };

    [[nodiscard]] const Action* _find(const QString& action) const;
    [[nodiscard]] Action* _find(const QString& action);
    [[nodiscard]] bool _is_held(const InputEvent& event) const;
    void _key_pressed(const QKeyEvent& event);
    void _key_released(const QKeyEvent& event);

    std::vector<Action> _actions;
    std::vector<HeldKey> _held_keys;
    Qt::MouseButtons _held_buttons;
    bool _filter_installed = false;
};

} // namespace input
