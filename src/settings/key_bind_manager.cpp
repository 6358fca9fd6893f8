#include "settings/key_bind_manager.h"

#include "input/action_names.h"
#include "input/input_action_map.h"
#include "settings/settings_manager.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace settings {

namespace {

using input::InputEvent;

const QString KEY_BINDS_SECTION = QString::fromLatin1(KeyBindManager::SECTION);
const QString PAD_SECTION = QString::fromLatin1(KeyBindManager::PAD_SECTION);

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
    static_cast<void>(_apply_bindings());
    _pad_bindings = _stored_pad_bindings();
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

std::optional<int> KeyBindManager::_stored_key(const QString& action) const {
    // A text, a real number, zero, a negative number, a number no key code
    // can be, or a blocked key: the action uses its defaults.
    const std::optional<std::int64_t> stored = _config.integer(KEY_BINDS_SECTION, action);
    if (!stored || *stored <= 0 || *stored > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    const int code = static_cast<int>(*stored);
    if (is_key_blocked(code)) {
        return std::nullopt;
    }
    return code;
}

QHash<QString, QList<InputEvent>> KeyBindManager::_bound_events() const {
    // The keys the player chose come first. Should the file give one key to
    // two actions (it was edited by hand), the first in ACTIONS keeps it.
    QHash<QString, int> chosen;
    QSet<int> taken;
    for (const char* action : input::ACTIONS) {
        const QString name = QString::fromLatin1(action);
        const std::optional<int> code = _stored_key(name);
        if (code && !taken.contains(*code)) {
            chosen.insert(name, *code);
            taken.insert(*code);
        }
    }
    // Every other action has its defaults without the keys chosen for
    // another action, so that no key ever presses two actions.
    QHash<QString, QList<InputEvent>> events;
    for (const char* action : input::ACTIONS) {
        const QString name = QString::fromLatin1(action);
        if (!_map.has_action(name)) {
            continue;
        }
        if (chosen.contains(name)) {
            events.insert(name, {InputEvent::physical_key(chosen.value(name))});
            continue;
        }
        QList<InputEvent> kept;
        for (const InputEvent& event : _default_events.value(name)) {
            if (!(event.is_key() && taken.contains(event.physical_keycode))) {
                kept.append(event);
            }
        }
        events.insert(name, kept);
    }
    return events;
}

QStringList KeyBindManager::_apply_bindings() {
    QStringList changed;
    const QHash<QString, QList<InputEvent>> bound = _bound_events();
    for (const char* action : input::ACTIONS) {
        const QString name = QString::fromLatin1(action);
        if (!bound.contains(name) || _map.action_get_events(name) == bound.value(name)) {
            continue;
        }
        _map.action_erase_events(name);
        for (const InputEvent& event : bound.value(name)) {
            _map.action_add_event(name, event);
        }
        changed.append(name);
    }
    return changed;
}

bool KeyBindManager::_holds_key(const QString& action, int physical_keycode) const {
    return std::ranges::any_of(_map.action_get_events(action), [&](const InputEvent& event) {
        return event.is_key() && event.physical_keycode == physical_keycode;
    });
}

ConfigError KeyBindManager::set_action_key(const QString& action_name, int physical_keycode) {
    if (!is_bindable_action(action_name) || physical_keycode <= 0 ||
        is_key_blocked(physical_keycode)) {
        return ConfigError::none;
    }
    // Every action that holds the key, or is stored with it (a hand-edited
    // file may give it to a second action that does not hold it), loses it
    // and is stored as using its defaults; which of them it gets back is the
    // one rule of _bound_events, the same now as at the next start.
    for (const char* action : input::ACTIONS) {
        const QString name = QString::fromLatin1(action);
        if (_holds_key(name, physical_keycode) || _stored_key(name) == physical_keycode) {
            _config.set_integer(KEY_BINDS_SECTION, name, USE_DEFAULTS);
        }
    }
    const ConfigError first_save = _save();
    _config.set_integer(KEY_BINDS_SECTION, action_name, physical_keycode);
    const ConfigError second_save = _save();

    QStringList changed = _apply_bindings();
    if (!changed.contains(action_name)) {
        changed.append(action_name);
    }
    for (const QString& name : changed) {
        emit action_key_changed(name);
    }
    const ConfigError result = second_save != ConfigError::none ? second_save : first_save;
    _report_save(result);
    return result;
}

void KeyBindManager::_report_save(ConfigError result) {
    if (result != ConfigError::none) {
        print_save_failure(SAVE_KEYBINDS_FAILED, result);
        emit save_failed(error_code(result));
    }
}

input::PadBindings KeyBindManager::_stored_pad_bindings() const {
    // Chosen buttons first (the first action in ACTIONS keeps a button the
    // file gives twice); then every other action gets its default button
    // when no action chose it. Anything but a button's number reads as the
    // defaults.
    input::PadBindings bindings;
    for (const char* action : input::ACTIONS) {
        bindings.unbind(QLatin1String(action));
    }
    QSet<int> taken;
    for (const char* action : input::ACTIONS) {
        const std::optional<std::int64_t> stored =
            _config.integer(PAD_SECTION, QLatin1String(action));
        const std::optional<input::PadButton> button =
            stored ? input::pad_button_from_int(*stored) : std::nullopt;
        if (button && !taken.contains(static_cast<int>(*button))) {
            bindings.bind(QLatin1String(action), *button);
            taken.insert(static_cast<int>(*button));
        }
    }
    for (const char* action : input::ACTIONS) {
        const QString name = QLatin1String(action);
        const std::optional<input::PadButton> fallback = input::PadBindings::default_button(name);
        if (!bindings.button_of(name) && fallback && !taken.contains(static_cast<int>(*fallback))) {
            bindings.bind(name, *fallback);
            taken.insert(static_cast<int>(*fallback));
        }
    }
    return bindings;
}

ConfigError KeyBindManager::set_action_pad_button(const QString& action_name,
                                                  input::PadButton button) {
    if (!is_bindable_action(action_name)) {
        return ConfigError::none;
    }
    const QString previous = _pad_bindings.action_of(button);
    if (!previous.isEmpty() && previous != action_name) {
        _config.set_integer(PAD_SECTION, previous, PAD_USE_DEFAULTS);
    }
    _config.set_integer(PAD_SECTION, action_name, static_cast<int>(button));
    const ConfigError result = _save();
    const input::PadBindings bound = _stored_pad_bindings();
    if (bound != _pad_bindings) {
        _pad_bindings = bound;
        emit pad_bindings_changed();
    }
    _report_save(result);
    return result;
}

ConfigError KeyBindManager::_save() {
    return _config.save_file(_config_path, _writer);
}

} // namespace settings
