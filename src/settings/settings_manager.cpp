/*
 * Answers reads of the player's settings from an in-memory ConfigStore and copies that store to
 * and from one file. Getters check what they find and fall back to a default, so a damaged value
 * does not reach the caller. The nickname, the sound levels, the mute switch and a newly made
 * player id go through _edit, which changes the store and remembers the change; save forgets those
 * changes once the file is written, and load_settings replays them over what it read. The other
 * setters change the store directly. A setter needs a later save to reach the file, while a new
 * player id is saved at once.
 */
#include "settings/settings_manager.h"

#include "platform/log_line.h"
#include "platform/random_source.h"
#include "settings/text_utils.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace settings {

namespace {

constexpr int FALLBACK_NICKNAME_MIN = 1000;
constexpr int FALLBACK_NICKNAME_MAX = 9999;

// These strings are built during static initialisation, so a method that looks up a key must not
// run from another source file's static initialiser, where they may not exist yet.
const QString SETTINGS_SECTION = QString::fromLatin1(SettingsManager::SECTION);
const QString NICKNAME_KEY = QString::fromLatin1(SettingsManager::KEY_PLAYER_NICKNAME);
const QString PLAYER_ID_KEY = QString::fromLatin1(SettingsManager::KEY_PLAYER_ID);
const QString EFFECTS_VOLUME_KEY = QString::fromLatin1(SettingsManager::KEY_EFFECTS_VOLUME);
const QString MUSIC_VOLUME_KEY = QString::fromLatin1(SettingsManager::KEY_MUSIC_VOLUME);
const QString SOUND_MUTED_KEY = QString::fromLatin1(SettingsManager::KEY_SOUND_MUTED);
const QString INTERFACE_SCALE_KEY = QString::fromLatin1(SettingsManager::KEY_INTERFACE_SCALE);
const QString FULLSCREEN_KEY = QString::fromLatin1(SettingsManager::KEY_FULLSCREEN);
const QString WINDOW_GEOMETRY_KEY = QString::fromLatin1(SettingsManager::KEY_WINDOW_GEOMETRY);
const QString COLOUR_VISION_KEY = QString::fromLatin1(SettingsManager::KEY_COLOUR_VISION);
const QString HAZARD_CLARITY_KEY = QString::fromLatin1(SettingsManager::KEY_HAZARD_CLARITY);
constexpr int DEFAULT_INTERFACE_SCALE = 100;

// Compares in 64 bits, before any narrowing: 4294967396 from the file is refused here, though cut
// down to a 32-bit int it would become 100 and pass.
bool is_interface_scale(std::int64_t percent) {
    return std::ranges::find(SettingsManager::INTERFACE_SCALES, percent) !=
           SettingsManager::INTERFACE_SCALES.end();
}

int stored_interface_scale(const ConfigStore& store) {
    const std::optional<std::int64_t> stored = store.integer(SETTINGS_SECTION, INTERFACE_SCALE_KEY);
    return stored && is_interface_scale(*stored) ? static_cast<int>(*stored)
                                                 : DEFAULT_INTERFACE_SCALE;
}

// Out of range gives full level, not the nearest bound: a stored -5 reads as 100, not 0. The range
// check comes first, so the cast to int cannot lose anything.
int stored_percent(const ConfigStore& store, const QString& key) {
    const std::optional<std::int64_t> stored = store.integer(SETTINGS_SECTION, key);
    if (!stored || *stored < 0 || *stored > SettingsManager::VOLUME_MAX_PERCENT) {
        return SettingsManager::VOLUME_MAX_PERCENT;
    }
    return static_cast<int>(*stored);
}

// Unlike a bad value in the file, a level passed to a setter moves to the nearest bound: -5
// becomes 0 and 130 becomes 100.
std::int64_t clamped_percent(int percent) {
    return std::clamp(percent, 0, SettingsManager::VOLUME_MAX_PERCENT);
}

// Spelled out as ASCII ranges because QChar's own letter and digit tests also accept other
// scripts, such as é.
bool is_player_id_char(QChar ch) {
    const char16_t code = ch.unicode();
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') ||
           (code >= u'0' && code <= u'9');
}

} // namespace

SettingsManager::SettingsManager() : SettingsManager(default_data_dir()) {}

// The path is fixed here for the object's whole life; save and load_settings both use it.
SettingsManager::SettingsManager(const QString& data_dir, RandomFactory random_factory)
    : _config_path(QDir(data_dir).filePath(QString::fromLatin1(CONFIG_FILE_NAME))),
      _random_factory(std::move(random_factory)) {
    // A missing or unreadable file leaves the store empty; nothing is reported.
    static_cast<void>(_config.load_file(_config_path));
}

SettingsManager::~SettingsManager() = default;

QString SettingsManager::default_data_dir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Never answers null: without a factory, or when the factory gives nothing, a default RandomSource
// is made. Callers dereference the result unchecked.
std::unique_ptr<platform::RandomSource> SettingsManager::make_random() const {
    if (_random_factory) {
        if (auto random = _random_factory()) {
            return random;
        }
    }
    return std::make_unique<platform::RandomSource>();
}

QString SettingsManager::get_player_nickname() const {
    const QString stored =
        trimmed_text(_config.text(SETTINGS_SECTION, NICKNAME_KEY).value_or(QString()));
    if (!stored.isEmpty()) {
        return stored;
    }
    // Drawn only while the cache is empty, so repeated calls answer the same name. The fallback
    // stays out of the store and is therefore never saved as the player's choice.
    if (_cached_nickname.isEmpty()) {
        const int number = make_random()->range(FALLBACK_NICKNAME_MIN, FALLBACK_NICKNAME_MAX);
        _cached_nickname = QStringLiteral("玩家#%1").arg(number, 4, 10, QLatin1Char('0'));
    }
    return _cached_nickname;
}

// Makes no fallback, so it can tell a chosen nickname from a generated one, which
// get_player_nickname does not reveal.
bool SettingsManager::has_player_nickname_configured() const {
    return !trimmed_text(_config.text(SETTINGS_SECTION, NICKNAME_KEY).value_or(QString()))
                .isEmpty();
}

bool SettingsManager::is_valid_player_id(const QString& id) {
    // The size counts UTF-16 units, which equals characters here since each accepted character
    // takes one unit.
    if (id.size() != PLAYER_ID_LENGTH) {
        return false;
    }
    for (const QChar ch : id) {
        if (!is_player_id_char(ch)) {
            return false;
        }
    }
    return true;
}

QString SettingsManager::make_player_id(platform::RandomSource& random) {
    const auto alphabet_size = static_cast<std::uint32_t>(std::strlen(PLAYER_ID_CHARS));
    QString id;
    id.reserve(PLAYER_ID_LENGTH);
    for (int i = 0; i < PLAYER_ID_LENGTH; ++i) {
        // The remainder keeps the index inside the 62 characters: a draw of 63 gives 63 % 62 = 1,
        // the letter b.
        id += QLatin1Char(PLAYER_ID_CHARS[random.next_u32() % alphabet_size]);
    }
    return id;
}

void SettingsManager::use_own_player_id(const QString& id) {
    if (is_valid_player_id(id)) {
        _own_player_id = id;
    }
}

QString SettingsManager::get_player_id() const {
    // An id set by use_own_player_id wins and is never put in the store, so the id in the file
    // stays untouched.
    if (!_own_player_id.isEmpty()) {
        return _own_player_id;
    }
    const std::optional<QString> stored = _config.text(SETTINGS_SECTION, PLAYER_ID_KEY);
    if (stored && is_valid_player_id(*stored)) {
        return *stored;
    }
    const QString id = make_player_id(*make_random());
    // Going through _edit makes the next call find this id in the store, and lets load_settings
    // restore it if the save below fails.
    _edit(PLAYER_ID_KEY,
          [id](ConfigStore& store) { store.set_text(SETTINGS_SECTION, PLAYER_ID_KEY, id); });
    // A failed save still leaves the id answered from memory for this run,
    // also after a reload.
    static_cast<void>(save());
    return id;
}

// A blank nickname empties the cache as well as the stored text, so the next get_player_nickname
// draws a new fallback.
void SettingsManager::set_player_nickname(const QString& nickname) {
    const QString trimmed = trimmed_text(nickname);
    _cached_nickname = trimmed;
    _edit(NICKNAME_KEY, [trimmed](ConfigStore& store) {
        store.set_text(SETTINGS_SECTION, NICKNAME_KEY, trimmed);
    });
}

int SettingsManager::save() const {
    const ConfigError result = _config.save_file(_config_path, _writer);
    // On failure the remembered changes must stay, since load_settings and the has_unsaved methods
    // depend on them.
    if (result == ConfigError::none) {
        // The whole store is in the file now, every change with it.
        _unsaved_edits.clear();
    }
    return error_code(result);
}

void SettingsManager::_edit(const QString& key, std::function<void(ConfigStore&)> change) const {
    // The change has to run before it is moved into the table, as a moved-from function may be
    // empty. A later change to the same key replaces the earlier one, so only the latest is
    // replayed.
    change(_config);
    _unsaved_edits.insert(key, std::move(change));
}

bool SettingsManager::has_unsaved_settings() const {
    return std::ranges::any_of(_unsaved_edits.keys(),
                               [](const QString& key) { return key != PLAYER_ID_KEY; });
}

bool SettingsManager::has_unsaved_nickname() const {
    return _unsaved_edits.contains(NICKNAME_KEY);
}

int SettingsManager::save_and_log_failure(const char* failure_text) const {
    const int code = save();
    if (code != 0) {
        print_save_failure(failure_text, static_cast<ConfigError>(code));
    }
    return code;
}

void SettingsManager::load_settings() {
    static_cast<void>(_config.load_file(_config_path));
    // The table has no fixed order, which does no harm because each change touches only its own
    // key. After a failed save of a nickname, the reload reads the old one and this loop puts the
    // new one back.
    for (const auto& change : std::as_const(_unsaved_edits)) {
        change(_config);
    }
}

int SettingsManager::get_effects_volume() const {
    return stored_percent(_config, EFFECTS_VOLUME_KEY);
}

int SettingsManager::get_music_volume() const {
    return stored_percent(_config, MUSIC_VOLUME_KEY);
}

bool SettingsManager::get_sound_muted() const {
    return _config.boolean(SETTINGS_SECTION, SOUND_MUTED_KEY).value_or(false);
}

void SettingsManager::set_effects_volume(int percent) {
    const std::int64_t level = clamped_percent(percent);
    _edit(EFFECTS_VOLUME_KEY, [level](ConfigStore& store) {
        store.set_integer(SETTINGS_SECTION, EFFECTS_VOLUME_KEY, level);
    });
}

void SettingsManager::set_music_volume(int percent) {
    const std::int64_t level = clamped_percent(percent);
    _edit(MUSIC_VOLUME_KEY, [level](ConfigStore& store) {
        store.set_integer(SETTINGS_SECTION, MUSIC_VOLUME_KEY, level);
    });
}

void SettingsManager::set_sound_muted(bool muted) {
    _edit(SOUND_MUTED_KEY, [muted](ConfigStore& store) {
        store.set_boolean(SETTINGS_SECTION, SOUND_MUTED_KEY, muted);
    });
}

int SettingsManager::get_interface_scale() const {
    return stored_interface_scale(_config);
}

void SettingsManager::set_interface_scale(int percent) {
    // A value outside the list, such as 130, leaves the stored scale as it was instead of being
    // rounded.
    if (is_interface_scale(percent)) {
        _config.set_integer(SETTINGS_SECTION, INTERFACE_SCALE_KEY, percent);
    }
}

// Static, with a store of its own, so the scale can be read before a SettingsManager exists.
int SettingsManager::read_interface_scale(const QString& data_dir) {
    ConfigStore store;
    const QString path = QDir(data_dir).filePath(QString::fromLatin1(CONFIG_FILE_NAME));
    if (store.load_file(path) != ConfigError::none) {
        return DEFAULT_INTERFACE_SCALE;
    }
    return stored_interface_scale(store);
}

bool SettingsManager::get_fullscreen() const {
    return _config.boolean(SETTINGS_SECTION, FULLSCREEN_KEY).value_or(false);
}

void SettingsManager::set_fullscreen(bool fullscreen) {
    _config.set_boolean(SETTINGS_SECTION, FULLSCREEN_KEY, fullscreen);
}

QByteArray SettingsManager::get_window_geometry() const {
    const std::optional<QString> stored = _config.text(SETTINGS_SECTION, WINDOW_GEOMETRY_KEY);
    if (!stored) {
        return {};
    }
    // Decoding stops at the first invalid character and yields an empty array, so the caller never
    // gets a partly decoded geometry.
    auto decoded =
        QByteArray::fromBase64Encoding(stored->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

void SettingsManager::set_window_geometry(const QByteArray& geometry) {
    _config.set_text(SETTINGS_SECTION, WINDOW_GEOMETRY_KEY,
                     QString::fromLatin1(geometry.toBase64()));
}

QString SettingsManager::get_colour_vision() const {
    return _config.text(SETTINGS_SECTION, COLOUR_VISION_KEY).value_or(QString());
}

// The word is stored unchecked; get_colour_vision hands it back just as unchecked.
void SettingsManager::set_colour_vision(const QString& name) {
    _config.set_text(SETTINGS_SECTION, COLOUR_VISION_KEY, name);
}

bool SettingsManager::get_hazard_clarity() const {
    return _config.boolean(SETTINGS_SECTION, HAZARD_CLARITY_KEY).value_or(false);
}

void SettingsManager::set_hazard_clarity(bool on) {
    _config.set_boolean(SETTINGS_SECTION, HAZARD_CLARITY_KEY, on);
}

void print_save_failure(const char* failure_text, ConfigError error) {
    // The first line is the one that the log readers look for; the second
    // says what it means.
    platform::log_line(QString::fromUtf8(failure_text) + QString::number(error_code(error)));
    platform::log_line(QStringLiteral("[设置] ") + save_failure_sentence(error));
}

} // namespace settings
