#include "settings/key_bind_manager.h"

#include "input/action_names.h"
#include "input/input_action_map.h"
#include "settings/settings_manager.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace settings {

namespace {

using input::InputEvent;

const QString KEY_BINDS_SECTION = QString::fromLatin1(KeyBindManager::SECTION);

// The value stored for an action that uses its default keys.
constexpr std::int64_t USE_DEFAULTS = 0;

} // namespace

KeyBindManager::KeyBindManager(input::InputActionMap& map, QObject* parent)
    : KeyBindManager(map, SettingsManager::default_data_dir(), parent) {}

KeyBindManager::KeyBindManager(input::InputActionMap& map, const QString& data_dir, QObject* parent)
    : QObject(parent), _map(map),
      _config_path(QDir(data_dir).filePath(QString::fromLatin1(CONFIG_FILE_NAME))) {
    // No file yet, an unreadable one or a malformed one: every action keeps
    // its defaults. A malformed file stays on disk until the first rebinding,
    // whose save keeps it aside as a backup.
    static_cast<void>(_config.load_file(_config_path));
    _remember_default_events();
    _apply_saved_bindings();
}

KeyBindManager::~KeyBindManager() = default;

bool KeyBindManager::is_key_blocked(int physical_keycode) {
    return std::ranges::find(BLOCKED_KEYS, physical_keycode) != BLOCKED_KEYS.end();
}

bool KeyBindManager::is_bindable_action(const QString& action_name) {
    return std::ranges::any_of(input::ACTIONS, [&](const char* action) {
        return action_name == QLatin1StringView(action);
    });
}

QList<InputEvent> KeyBindManager::default_events(const QString& action_name) const {
    return _default_events.value(action_name);
}

void KeyBindManager::_remember_default_events() {
    for (const char* action : input::ACTIONS) {
        const QString name = QString::fromLatin1(action);
        if (_map.has_action(name)) {
            _default_events.insert(name, _map.action_get_events(name));
        }
    }
}

void KeyBindManager::_apply_saved_bindings() {
    if (!_config.sections().contains(KEY_BINDS_SECTION)) {
        return;
    }
    for (const char* action : input::ACTIONS) {
        const QString name = QString::fromLatin1(action);
        // A text, a real number, zero, a negative number, a number no key
        // code can be, or a blocked key: the action keeps its defaults.
        const std::optional<std::int64_t> stored = _config.integer(KEY_BINDS_SECTION, name);
        if (!stored || *stored <= 0 || *stored > std::numeric_limits<int>::max()) {
            continue;
        }
        const int code = static_cast<int>(*stored);
        if (is_key_blocked(code)) {
            continue;
        }
        _map.action_erase_events(name);
        _map.action_add_event(name, InputEvent::physical_key(code));
    }
}

bool KeyBindManager::_take_key_from(const QString& action, int physical_keycode) {
    bool lost = false;
    for (const InputEvent& event : _map.action_get_events(action)) {
        if (event.is_key() && event.physical_keycode == physical_keycode) {
            _map.action_erase_event(action, event);
            lost = true;
        }
    }
    return lost;
}

ConfigError KeyBindManager::set_action_key(const QString& action_name, int physical_keycode) {
    if (!is_bindable_action(action_name) || physical_keycode <= 0 ||
        is_key_blocked(physical_keycode)) {
        return ConfigError::none;
    }
    QStringList changed;
    for (const char* action : input::ACTIONS) {
        const QString name = QString::fromLatin1(action);
        if (!_take_key_from(name, physical_keycode)) {
            continue;
        }
        // The loser goes back to its default keys without the taken one, and
        // is stored as using its defaults, which a restart gives in full.
        _config.set_integer(KEY_BINDS_SECTION, name, USE_DEFAULTS);
        _map.action_erase_events(name);
        for (const InputEvent& event : _default_events.value(name)) {
            if (event.is_key() && event.physical_keycode != physical_keycode) {
                _map.action_add_event(name, event);
            }
        }
        changed.append(name);
    }
    const ConfigError first_save = _save();

    _map.action_erase_events(action_name);
    _map.action_add_event(action_name, InputEvent::physical_key(physical_keycode));
    _config.set_integer(KEY_BINDS_SECTION, action_name, physical_keycode);
    const ConfigError second_save = _save();

    if (!changed.contains(action_name)) {
        changed.append(action_name);
    }
    for (const QString& name : changed) {
        emit action_key_changed(name);
    }
    const ConfigError result = second_save != ConfigError::none ? second_save : first_save;
    if (result != ConfigError::none) {
        print_save_failure(SAVE_KEYBINDS_FAILED, result);
        emit save_failed(error_code(result));
    }
    return result;
}

ConfigError KeyBindManager::_save() {
    return _config.save_file(_config_path, _writer);
}

} // namespace settings
