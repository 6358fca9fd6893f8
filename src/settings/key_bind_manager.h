#pragma once

#include "input/input_event.h"
#include "input/pad_bindings.h"
#include "settings/config_error.h"
#include "settings/config_store.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace input {
class InputActionMap;
}

namespace settings {

// The player's own keys for the ten actions, kept in "keybinds.cfg" between
// runs. At creation it remembers each action's default inputs from the action
// map and applies the saved bindings, so every key name shown afterwards
// already reflects them. A rebinding makes one key the action's only key,
// takes that key from every other action and is saved at once.
//
// A key presses at most one action, in the run and after a restart alike:
// what each action holds follows from the stored bindings by one rule. An
// action with a key of its own holds that key alone; every other action
// holds its defaults without the keys that other actions chose. So an action
// whose defaults are all taken is left without a key (the settings screen
// and the guide show it as unbound) until the player binds it or one of its
// default keys comes free.
class KeyBindManager : public QObject {
    Q_OBJECT

public:
    static constexpr const char* CONFIG_FILE_NAME = "keybinds.cfg";
    static constexpr const char* SECTION = "keybinds";
    // The controller buttons, one number per action (the button's number,
    // or PAD_USE_DEFAULTS), beside the keys in the same file.
    static constexpr const char* PAD_SECTION = "gamepad";
    static constexpr int PAD_USE_DEFAULTS = -1;
    // Keys that stay with the system and the menus and can never be bound.
    static constexpr std::array<int, 22> BLOCKED_KEYS = {
        Qt::Key_Escape,   Qt::Key_F1,     Qt::Key_F2,    Qt::Key_F3,    Qt::Key_F4,
        Qt::Key_F5,       Qt::Key_F6,     Qt::Key_F7,    Qt::Key_F8,    Qt::Key_F9,
        Qt::Key_F10,      Qt::Key_F11,    Qt::Key_F12,   Qt::Key_Home,  Qt::Key_End,
        Qt::Key_Insert,   Qt::Key_Delete, Qt::Key_Pause, Qt::Key_Print, Qt::Key_ScrollLock,
        Qt::Key_CapsLock, Qt::Key_NumLock};
    // What is printed before the error code when a rebinding cannot be saved.
    static constexpr const char* SAVE_KEYBINDS_FAILED = "保存按键设置失败: ";

    // Keeps "keybinds.cfg" in the user's data directory.
    explicit KeyBindManager(input::InputActionMap& map, QObject* parent = nullptr);
    // Keeps "keybinds.cfg" in data_dir (tests pass a temporary folder).
    KeyBindManager(input::InputActionMap& map, const QString& data_dir, QObject* parent = nullptr);
    ~KeyBindManager() override;

    [[nodiscard]] static bool is_key_blocked(int physical_keycode);
    [[nodiscard]] static bool is_bindable_action(const QString& action_name);

    // Makes the key the action's only key and takes it from every other
    // action, then saves. An action outside the ten or a blocked key changes
    // nothing and answers none. Otherwise the binding holds for this run
    // whatever the save gives; a failed save is answered (and logged, and
    // announced by save_failed), and the binding is then lost at the next
    // start.
    ConfigError set_action_key(const QString& action_name, int physical_keycode);

    // The controller buttons of the actions, by the same rule as the keys: a
    // button presses at most one action; an action without a button of its
    // own has its default button unless another action chose it.
    [[nodiscard]] const input::PadBindings& pad_bindings() const { return _pad_bindings; }
    // Makes the button the action's button, takes it from the action that
    // had it, then saves; like set_action_key, the binding holds for this
    // run whatever the save gives.
    ConfigError set_action_pad_button(const QString& action_name, input::PadButton button);

    // The inputs each action had before any saved binding was applied.
    [[nodiscard]] QList<input::InputEvent> default_events(const QString& action_name) const;
    [[nodiscard]] QString config_path() const { return _config_path; }
    // Writes the file on every save; the real one unless a test plays a
    // full disk.
    void set_file_writer(FileWriter writer) { _writer = std::move(writer); }
    // The store as loaded and changed, e.g. for tests and diagnostics.
    [[nodiscard]] const ConfigStore& store() const { return _config; }

signals:
    // The keys of the action changed (it was bound, or lost its key to
    // another action); labels that show its key name read it again.
    void action_key_changed(const QString& action_name);
    // A rebinding could not be written; code is the ConfigError as a number.
    void save_failed(int code);
    // The controller buttons changed.
    void pad_bindings_changed();

private:
    void _remember_default_events();
    // The key stored for the action, when it is one that can be bound.
    [[nodiscard]] std::optional<int> _stored_key(const QString& action) const;
    // What each action of the map holds by the store: its chosen key alone,
    // or its default inputs without the keys chosen for other actions.
    [[nodiscard]] QHash<QString, QList<input::InputEvent>> _bound_events() const;
    // Gives every action what _bound_events says; answers those that changed.
    QStringList _apply_bindings();
    [[nodiscard]] bool _holds_key(const QString& action, int physical_keycode) const;
    [[nodiscard]] ConfigError _save();
    [[nodiscard]] input::PadBindings _stored_pad_bindings() const;
    void _report_save(ConfigError result);

    input::InputActionMap& _map;
    QString _config_path;
    ConfigStore _config;
    FileWriter _writer = write_file_atomically;
    QHash<QString, QList<input::InputEvent>> _default_events;
    input::PadBindings _pad_bindings;
};

} // namespace settings
