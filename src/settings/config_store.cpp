#include "settings/config_store.h"

#include "settings/config_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <toml++/toml.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace settings {

namespace {

// Bounds the search for a free backup name.
constexpr int MAX_BACKUP_NUMBER = 1000;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Parses TOML text; toml++ reports errors by exception, which stops here.
// Text past ConfigLimits counts as malformed without being parsed: the
// parser itself could overflow the stack on it.
std::optional<toml::table> parse_toml(std::string_view text) {
    if (!ConfigLimits::admits(text)) {
        return std::nullopt;
    }
    try {
        return toml::parse(text);
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
}

// The file's bytes, but never more than one byte past what a configuration
// file may hold, so that a huge file (or one that never ends) costs no more
// than that to find too large.
std::optional<QByteArray> read_bounded(QFile& file) {
    QByteArray bytes = file.read(static_cast<qint64>(ConfigLimits::MAX_FILE_BYTES) + 1);
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

// Before a file is replaced: when what is there cannot be read or parsed,
// keep it beside as a backup, so a corrupt file the player had is never lost.
// False when that backup could not be made; the file must then stay.
bool keep_unreadable_file(const QString& path) {
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly)) {
        // Unreadable for us: move it aside, which needs no read permission.
        const QString backup = ConfigStore::backup_path_for(path);
        return !backup.isEmpty() && QFile::rename(path, backup);
    }
    const std::optional<QByteArray> bytes = read_bounded(existing);
    existing.close();
    if (bytes && parse_toml(std::string_view(bytes->constData(), bytes->size()))) {
        return true;
    }
    const QString backup = ConfigStore::backup_path_for(path);
    return !backup.isEmpty() && QFile::copy(path, backup);
}

} // namespace

struct ConfigStore::Document {
    toml::table root;

    [[nodiscard]] const toml::node* find(const QString& section, const QString& key) const {
        const toml::table* table = root[utf8(section)].as_table();
        return table == nullptr ? nullptr : table->get(utf8(key));
    }

    template <typename T>
    [[nodiscard]] std::optional<T> exact(const QString& section, const QString& key) const {
        const toml::node* node = find(section, key);
        if (node == nullptr) {
            return std::nullopt;
        }
        return node->value_exact<T>();
    }

    template <typename T> void assign(const QString& section, const QString& key, T&& value) {
        const std::string section_name = utf8(section);
        toml::table* table = root[section_name].as_table();
        if (table == nullptr) {
            // A plain value under the section's name gives way to the section.
            root.insert_or_assign(section_name, toml::table{});
            table = root[section_name].as_table();
        }
        table->insert_or_assign(utf8(key), std::forward<T>(value));
    }
};

ConfigStore::ConfigStore() : _document(std::make_unique<Document>()) {}
ConfigStore::~ConfigStore() = default;
ConfigStore::ConfigStore(const ConfigStore& other)
    : _document(std::make_unique<Document>(*other._document)) {}
ConfigStore& ConfigStore::operator=(const ConfigStore& other) {
    if (this != &other) {
        _document = std::make_unique<Document>(*other._document);
    }
    return *this;
}
ConfigStore::ConfigStore(ConfigStore&& other) noexcept
    : _document(std::exchange(other._document, std::make_unique<Document>())) {}
ConfigStore& ConfigStore::operator=(ConfigStore&& other) noexcept {
    std::swap(_document, other._document);
    return *this;
}

ConfigError ConfigStore::load_from_string(const QString& text) {
    clear();
    return load_bytes(text.toUtf8());
}

ConfigError ConfigStore::load_bytes(const QByteArray& bytes) {
    std::optional<toml::table> parsed =
        parse_toml(std::string_view(bytes.constData(), bytes.size()));
    if (!parsed) {
        return ConfigError::parse_error;
    }
    _document->root = std::move(*parsed);
    return ConfigError::none;
}

QString ConfigStore::to_string() const {
    std::ostringstream out;
    out << _document->root;
    std::string text = out.str();
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    return QString::fromStdString(text);
}

ConfigError ConfigStore::load_file(const QString& path) {
    clear();
    QFile file(path);
    if (!file.exists()) {
        return ConfigError::file_not_found;
    }
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        return ConfigError::cannot_read;
    }
    const std::optional<QByteArray> bytes = read_bounded(file);
    if (!bytes) {
        return ConfigError::cannot_read;
    }
    // Bytes are parsed as they are, so a file that is not valid UTF-8 counts
    // as malformed rather than being silently repaired.
    return load_bytes(*bytes);
}

QString ConfigStore::backup_path_for(const QString& path) {
    const QString first = path + QStringLiteral(".bak");
    if (!QFileInfo::exists(first)) {
        return first;
    }
    for (int number = 1; number <= MAX_BACKUP_NUMBER; ++number) {
        const QString candidate = first + QLatin1Char('.') + QString::number(number);
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

ConfigError ConfigStore::save_file(const QString& path, const FileWriter& writer) const {
    const QFileInfo info(path);
    if (info.isDir() || !QDir().mkpath(info.absolutePath())) {
        return ConfigError::cannot_write;
    }
    if (info.isFile() && !keep_unreadable_file(path)) {
        return ConfigError::cannot_write;
    }
    return writer(path, to_string().toUtf8());
}

void ConfigStore::clear() {
    _document->root.clear();
}

bool ConfigStore::is_empty() const {
    return _document->root.empty();
}

QStringList ConfigStore::sections() const {
    QStringList names;
    for (const auto& [key, node] : _document->root) {
        if (node.is_table()) {
            names << QString::fromUtf8(key.str().data(), static_cast<qsizetype>(key.str().size()));
        }
    }
    return names;
}

QStringList ConfigStore::keys(const QString& section) const {
    QStringList names;
    if (const toml::table* table = _document->root[utf8(section)].as_table()) {
        for (const auto& [key, node] : *table) {
            names << QString::fromUtf8(key.str().data(), static_cast<qsizetype>(key.str().size()));
        }
    }
    return names;
}

bool ConfigStore::has_key(const QString& section, const QString& key) const {
    return _document->find(section, key) != nullptr;
}

std::optional<QString> ConfigStore::text(const QString& section, const QString& key) const {
    const std::optional<std::string> value = _document->exact<std::string>(section, key);
    if (!value) {
        return std::nullopt;
    }
    return QString::fromStdString(*value);
}

std::optional<std::int64_t> ConfigStore::integer(const QString& section, const QString& key) const {
    return _document->exact<std::int64_t>(section, key);
}

std::optional<double> ConfigStore::real(const QString& section, const QString& key) const {
    return _document->exact<double>(section, key);
}

std::optional<bool> ConfigStore::boolean(const QString& section, const QString& key) const {
    return _document->exact<bool>(section, key);
}

QString ConfigStore::text_or(const QString& section, const QString& key,
                             const QString& fallback) const {
    return text(section, key).value_or(fallback);
}

std::int64_t ConfigStore::integer_or(const QString& section, const QString& key,
                                     std::int64_t fallback) const {
    return integer(section, key).value_or(fallback);
}

double ConfigStore::real_or(const QString& section, const QString& key, double fallback) const {
    return real(section, key).value_or(fallback);
}

bool ConfigStore::boolean_or(const QString& section, const QString& key, bool fallback) const {
    return boolean(section, key).value_or(fallback);
}

void ConfigStore::set_text(const QString& section, const QString& key, const QString& value) {
    _document->assign(section, key, utf8(value));
}

void ConfigStore::set_integer(const QString& section, const QString& key, std::int64_t value) {
    _document->assign(section, key, value);
}

void ConfigStore::set_real(const QString& section, const QString& key, double value) {
    _document->assign(section, key, value);
}

void ConfigStore::set_boolean(const QString& section, const QString& key, bool value) {
    _document->assign(section, key, value);
}

} // namespace settings
