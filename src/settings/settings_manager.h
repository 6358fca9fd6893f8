#pragma once

#include "settings/config_store.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace platform {
class RandomSource;
}

namespace settings {

// What the client remembers about its player between runs: the nickname that
// other players see and the random player id sent with every room creation
// and join. Values live in an in-memory store that every read answers from;
// the file "settings.cfg" is read at creation and by load_settings, and is
// written only by save and by the immediate save of a newly made player id.
//
// A value set in this run stays in force for the run until a save has
// written it, whatever the file says: load_settings puts such values back
// over what it read, so a save that failed never quietly undoes a choice of
// the player (the next start then finds the file as it was).
class SettingsManager {
public:
    static constexpr const char* CONFIG_FILE_NAME = "settings.cfg";
    static constexpr const char* SECTION = "settings";
    static constexpr const char* KEY_PLAYER_NICKNAME = "player_nickname";
    static constexpr const char* KEY_PLAYER_ID = "player_id";
    static constexpr int PLAYER_ID_LENGTH = 16;
    static constexpr const char* PLAYER_ID_CHARS =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr int NICKNAME_MAX_LENGTH = 12;
    // The sound levels, in percent (0 to 100), and the mute switch.
    static constexpr const char* KEY_EFFECTS_VOLUME = "effects_volume";
    static constexpr const char* KEY_MUSIC_VOLUME = "music_volume";
    static constexpr const char* KEY_SOUND_MUTED = "sound_muted";
    static constexpr int VOLUME_MAX_PERCENT = 100;
    // The window: the interface scale in percent (one of INTERFACE_SCALES),
    // full screen or not, and the size, place and maximised state of the
    // window as Qt saves them (base64 text).
    static constexpr const char* KEY_INTERFACE_SCALE = "interface_scale";
    static constexpr const char* KEY_FULLSCREEN = "fullscreen";
    static constexpr const char* KEY_WINDOW_GEOMETRY = "window_geometry";
    static constexpr std::array<int, 4> INTERFACE_SCALES = {100, 125, 150, 200};
    // The colours of the match screen: "standard" or "red_green".
    static constexpr const char* KEY_COLOUR_VISION = "colour_vision";
    // Whether figures stay above the hazard tint (off unless set).
    static constexpr const char* KEY_HAZARD_CLARITY = "hazard_clarity";
    // What callers print before the error code of a failed save.
    static constexpr const char* SAVE_NICKNAME_FAILED = "保存昵称失败: ";
    static constexpr const char* SAVE_SETTINGS_FAILED = "保存设置失败: ";
    // What the screens show while a value the player chose is in force but
    // not in the file (has_unsaved_settings, has_unsaved_nickname).
    static constexpr const char* UNSAVED_SETTINGS_NOTICE =
        "有设置尚未保存到文件：本次运行中仍然有效，重启后会恢复为上次保存的设置。";
    static constexpr const char* UNSAVED_NICKNAME_NOTICE =
        "昵称尚未保存到文件：本次运行中仍然有效，重启后会恢复为上次保存的昵称。";

    // Makes a freshly seeded generator for each random nickname or id.
    using RandomFactory = std::function<std::unique_ptr<platform::RandomSource>()>;

    // Keeps "settings.cfg" in the user's data directory.
    SettingsManager();
    // Keeps "settings.cfg" in data_dir (tests pass a temporary folder). The
    // random factory defaults to generators seeded from system entropy.
    explicit SettingsManager(const QString& data_dir, RandomFactory random_factory = {});
    ~SettingsManager();

    // Writes the file on every save; the real one unless a test plays a
    // full disk.
    void set_file_writer(FileWriter writer) { _writer = std::move(writer); }

    // The user's data directory (QStandardPaths::AppDataLocation).
    [[nodiscard]] static QString default_data_dir();
    // The full path of "settings.cfg".
    [[nodiscard]] QString config_path() const { return _config_path; }

    // The stored nickname, trimmed, when it is a non-blank text; otherwise
    // the fallback nickname "玩家#NNNN", made once and kept for the process.
    [[nodiscard]] QString get_player_nickname() const;
    [[nodiscard]] bool has_player_nickname_configured() const;
    [[nodiscard]] int get_nickname_max_length() const { return NICKNAME_MAX_LENGTH; }
    // The stored player id when valid; otherwise a new one, stored and saved
    // at once (a failed save still leaves it answered from memory).
    [[nodiscard]] QString get_player_id() const;

    // A client beside the one that owns the settings (see InstanceSlot)
    // plays under a player id of its own, which get_player_id then answers;
    // an invalid id changes nothing.
    void use_own_player_id(const QString& id);

    // Trims the nickname, makes it the fallback nickname and stores it in
    // memory; nothing is written until save.
    void set_player_nickname(const QString& nickname);
    // Writes the whole store to "settings.cfg": zero on success, otherwise a
    // non-zero code (see ConfigError) with the store in memory unchanged.
    [[nodiscard]] int save() const;
    // save, and on failure prints failure_text followed by the code as one
    // line on standard output (e.g. "保存昵称失败: 5"), then a line that says
    // what it means for the player. Answers the code.
    int save_and_log_failure(const char* failure_text) const;
    // Reads "settings.cfg" again; on failure the store becomes empty. The
    // fallback nickname is kept, and so is every value set since the last
    // save that succeeded.
    void load_settings();
    // Whether a value the player chose (the nickname, the sound levels) is
    // in force but not in the file: a save failed since it was set, or none
    // was tried yet. A new player id that could not be saved does not count;
    // the player never chose it.
    [[nodiscard]] bool has_unsaved_settings() const;
    [[nodiscard]] bool has_unsaved_nickname() const;

    // The sound levels the player chose. A missing value, or one that is
    // not an integer from 0 to 100 (not a yes/no for the switch), reads as
    // full level and not muted: a damaged file never silences the game.
    [[nodiscard]] int get_effects_volume() const;
    [[nodiscard]] int get_music_volume() const;
    [[nodiscard]] bool get_sound_muted() const;
    // Store in memory, levels clamped to 0..100; nothing is written until
    // save.
    void set_effects_volume(int percent);
    void set_music_volume(int percent);
    void set_sound_muted(bool muted);

    // A new random player id.
    [[nodiscard]] static QString make_player_id(platform::RandomSource& random);

    // The interface scale; anything but one of INTERFACE_SCALES reads as 100.
    [[nodiscard]] int get_interface_scale() const;
    // Stores a scale of INTERFACE_SCALES (others are ignored); it takes
    // effect at the next start.
    void set_interface_scale(int percent);
    // The scale stored in data_dir's file, read before the program's
    // window system starts (the scale is applied then); 100 without one.
    [[nodiscard]] static int read_interface_scale(const QString& data_dir);
    [[nodiscard]] bool get_fullscreen() const;
    void set_fullscreen(bool fullscreen);
    // Empty when none is stored or it is not base64 text.
    [[nodiscard]] QByteArray get_window_geometry() const;
    void set_window_geometry(const QByteArray& geometry);
    // The stored word, empty when none is stored or it is not a text; what
    // it means is the match screen's to say.
    [[nodiscard]] QString get_colour_vision() const;
    void set_colour_vision(const QString& name);
    // Anything but a stored yes reads as no.
    [[nodiscard]] bool get_hazard_clarity() const;
    void set_hazard_clarity(bool on);

    // Validity of a player id: exactly 16 characters from a-z, A-Z, 0-9.
    [[nodiscard]] static bool is_valid_player_id(const QString& id);

    // The store itself, read-only, e.g. for tests and diagnostics.
    [[nodiscard]] const ConfigStore& store() const { return _config; }

private:
    [[nodiscard]] std::unique_ptr<platform::RandomSource> make_random() const;
    // Applies the change to the store and keeps it until a save writes it.
    void _edit(const QString& key, std::function<void(ConfigStore&)> change) const;

    QString _config_path;
    RandomFactory _random_factory;
    FileWriter _writer = write_file_atomically;
    // Reads make the fallback nickname and a missing player id on demand, so
    // they change the store and the cache from const operations.
    mutable ConfigStore _config;
    mutable QString _cached_nickname;
    // The changes made since the last save that succeeded, by key, so that a
    // reload can put them back.
    mutable QHash<QString, std::function<void(ConfigStore&)>> _unsaved_edits;
    QString _own_player_id;
};

// Prints the lines of a failed save: failure_text followed by the code, then
// "[设置] " and what it means for the player.
void print_save_failure(const char* failure_text, ConfigError error);

} // namespace settings
