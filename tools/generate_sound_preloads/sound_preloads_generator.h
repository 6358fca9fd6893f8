#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sound_tools {

// The sound table generator, a development tool run by hand after sound files
// are added or removed: it scans the category folders under assets/audio/ and
// writes the source of SoundEffectsPreloads. Paths in the table and in its
// messages are relative to the project root.
class SoundPreloadsGenerator {
public:
    static constexpr const char* AUDIO_ROOT = "assets/audio/";
    // Written as OUTPUT_BASE + ".h" and OUTPUT_BASE + ".cpp".
    static constexpr const char* OUTPUT_BASE = "src/sound/sound_effects_preloads";
    static constexpr const char* LOG_PREFIX = "[generate_sound_preloads] ";

    enum class Outcome {
        written,
        cannot_open_audio_root,
        no_categories,
        cannot_write,
    };

    // Category -> its files as project paths; keys and lists in
    // character-code order. Written out in this order.
    using Table = QMap<QString, QStringList>;
    struct Sources {
        QString header;
        QString source;
    };
    using LogSink = std::function<void(const QString& line)>;

    // Works on the project at project_root; each message goes to log as one
    // line (standard output when log is empty).
    explicit SoundPreloadsGenerator(QString project_root, LogSink log = {});

    // Scans, builds and writes the table. The three failures print their
    // message and write nothing.
    Outcome run();

    // The categories under the audio root, or none when it cannot be opened.
    [[nodiscard]] std::optional<Table> scan() const;
    // The two files' text for a table.
    [[nodiscard]] static Sources build_sources(const Table& table);
    // Order by character code (code points), not by locale or UTF-16 units.
    [[nodiscard]] static bool code_order_less(const QString& a, const QString& b);

private:
    [[nodiscard]] QStringList list_sound_files(const QString& category) const;
    void log(const QString& message) const;

    QString _project_root;
    LogSink _log;
};

} // namespace sound_tools
