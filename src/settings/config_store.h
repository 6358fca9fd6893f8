#pragma once

#include "settings/config_error.h"
#include "settings/file_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace settings {

// An INI-style configuration store: named sections holding keys with typed
// values (text, integer, real, yes/no), kept as a TOML document. Values keep
// their type, so the text "65" and the integer 65 read differently. Keys the
// program does not know are kept and written back unchanged. Files are
// replaced atomically, so a crash during a save never leaves half a file.
class ConfigStore {
public:
    ConfigStore();
    ~ConfigStore();
    ConfigStore(const ConfigStore& other);
    ConfigStore& operator=(const ConfigStore& other);
    ConfigStore(ConfigStore&&) noexcept;
    ConfigStore& operator=(ConfigStore&&) noexcept;

    // Replaces the whole store with the parsed text. On failure the store is
    // left empty and parse_error is answered; so it is for a text past
    // ConfigLimits, which is not parsed at all.
    [[nodiscard]] ConfigError load_from_string(const QString& text);
    // The whole store as file text.
    [[nodiscard]] QString to_string() const;

    // Replaces the whole store with the file's contents; on any failure the
    // store is left empty. A file past ConfigLimits counts as malformed, and
    // no more of it is read than it takes to tell.
    [[nodiscard]] ConfigError load_file(const QString& path);
    // Writes the whole store to path through the writer, creating its folder
    // when missing. A file already there that cannot be read or parsed is
    // first kept beside it as a backup (see backup_path_for), so a corrupt
    // file the player had is never lost; when no backup can be made, nothing
    // is written. A failed write leaves the file as it was.
    [[nodiscard]] ConfigError save_file(const QString& path,
                                        const FileWriter& writer = write_file_atomically) const;
    // Where save_file keeps an unreadable file: "<path>.bak", or
    // "<path>.bak.N" with the smallest free N when that is taken.
    [[nodiscard]] static QString backup_path_for(const QString& path);

    void clear();
    [[nodiscard]] bool is_empty() const;
    [[nodiscard]] QStringList sections() const;
    [[nodiscard]] QStringList keys(const QString& section) const;
    [[nodiscard]] bool has_key(const QString& section, const QString& key) const;

    // Typed reads: empty when the key is absent or holds another type.
    [[nodiscard]] std::optional<QString> text(const QString& section, const QString& key) const;
    [[nodiscard]] std::optional<std::int64_t> integer(const QString& section,
                                                      const QString& key) const;
    [[nodiscard]] std::optional<double> real(const QString& section, const QString& key) const;
    [[nodiscard]] std::optional<bool> boolean(const QString& section, const QString& key) const;

    // Typed reads with a default for an absent key or a value of another type.
    [[nodiscard]] QString text_or(const QString& section, const QString& key,
                                  const QString& fallback) const;
    [[nodiscard]] std::int64_t integer_or(const QString& section, const QString& key,
                                          std::int64_t fallback) const;
    [[nodiscard]] double real_or(const QString& section, const QString& key, double fallback) const;
    [[nodiscard]] bool boolean_or(const QString& section, const QString& key, bool fallback) const;

    // Typed writes; a value of another type under the key is replaced.
    void set_text(const QString& section, const QString& key, const QString& value);
    void set_integer(const QString& section, const QString& key, std::int64_t value);
    void set_real(const QString& section, const QString& key, double value);
    void set_boolean(const QString& section, const QString& key, bool value);

private:
    // Parses TOML bytes into the (already cleared) store.
    [[nodiscard]] ConfigError load_bytes(const QByteArray& bytes);

    struct Document;
    std::unique_ptr<Document> _document;
};

} // namespace settings
