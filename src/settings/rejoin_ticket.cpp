#include "settings/rejoin_ticket.h"

#include "platform/log_line.h"
#include "settings/config_store.h"
#include "settings/file_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace settings {
namespace {

const QString TICKET_SECTION = QString::fromLatin1(RejoinTicket::SECTION);
const QString ROOM_ID_KEY = QString::fromLatin1(RejoinTicket::KEY_ROOM_ID);
const QString TOKEN_KEY = QString::fromLatin1(RejoinTicket::KEY_TOKEN);
const QString SESSION_ID_KEY = QString::fromLatin1(RejoinTicket::KEY_SESSION_ID);
const QString ENTITY_ID_KEY = QString::fromLatin1(RejoinTicket::KEY_ENTITY_ID);
const QString SAVED_AT_KEY = QString::fromLatin1(RejoinTicket::KEY_SAVED_AT);

// Room ids and tokens of the room framework are short runs of URL-safe
// characters; anything else in the file is not ours to send anywhere.
bool is_plain_id(const QString& text) {
    if (text.isEmpty() || text.size() > 64) {
        return false;
    }
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// An optional id: absent or empty is none; anything else must be plain.
bool is_plain_or_empty(const std::optional<QString>& text) {
    return !text || text->isEmpty() || is_plain_id(*text);
}

// A credential is only taken from a plain file of the user's own that no
// other user can read or write: another user who could have written it may
// have planted a token, and one who can read it may have taken the seat.
bool is_private_to_user(const QFileInfo& info) {
    if (info.isSymLink() || !info.isFile()) {
        return false;
    }
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    if ((info.permissions() & others) != 0) {
        return false;
    }
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    return true;
#endif
}

} // namespace

RejoinTicket::RejoinTicket(const QString& data_dir, WallClock now, Writer writer)
    : _path(QDir(data_dir).filePath(QString::fromLatin1(FILE_NAME))), _now(std::move(now)),
      _writer(std::move(writer)) {
    if (!_now) {
        _now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    }
    if (!_writer) {
        _writer = &RejoinTicket::write_private_file;
    }
}

bool RejoinTicket::write_private_file(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    return write_file_atomically_as(
               path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner) == ConfigError::none;
}

std::optional<RejoinTicket::Entry> RejoinTicket::load() const {
    const QFileInfo info(_path);
    if (!info.exists() && !info.isSymLink()) {
        return std::nullopt;
    }
    if (!is_private_to_user(info)) {
        platform::log_line(
            QStringLiteral("[Rejoin] 重新加入信息文件不是当前用户私有的文件，已丢弃: %1")
                .arg(_path));
        static_cast<void>(clear());
        return std::nullopt;
    }
    ConfigStore store;
    const ConfigError loaded = store.load_file(_path);
    const auto room_id = store.text(TICKET_SECTION, ROOM_ID_KEY);
    const auto token = store.text(TICKET_SECTION, TOKEN_KEY);
    const auto session_id = store.text(TICKET_SECTION, SESSION_ID_KEY);
    const auto entity_id = store.text(TICKET_SECTION, ENTITY_ID_KEY);
    const auto saved_at = store.integer(TICKET_SECTION, SAVED_AT_KEY);
    // The age is only worked out for a time between the epoch and now, so no
    // value in the file can overflow the subtraction.
    const std::int64_t now = _now();
    const bool dated = saved_at && *saved_at >= 0 && *saved_at <= now;
    const bool fresh = dated && now - *saved_at < MAX_AGE_MS;
    if (loaded != ConfigError::none || !room_id || !token || !is_plain_id(*room_id) ||
        !is_plain_id(*token) || !is_plain_or_empty(session_id) || !is_plain_or_empty(entity_id) ||
        !fresh) {
        static_cast<void>(clear());
        return std::nullopt;
    }
    // The modification time says when the program was last alive; a time
    // outside [saved_at, now] is not believed.
    const std::int64_t modified = info.lastModified().toMSecsSinceEpoch();
    const std::int64_t alive_at = std::clamp(modified, *saved_at, now);
    return Entry{*room_id,  *token,  session_id.value_or(QString()), entity_id.value_or(QString()),
                 *saved_at, alive_at};
}

ConfigError RejoinTicket::mark_alive() const {
    QFile file(_path);
    if (!file.exists()) {
        return ConfigError::none;
    }
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(_now(), Qt::UTC);
    if (!file.open(QIODevice::ReadOnly) ||
        !file.setFileTime(now, QFileDevice::FileModificationTime)) {
        return ConfigError::cannot_write;
    }
    return ConfigError::none;
}

ConfigError RejoinTicket::keep(const QString& room_id, const QString& reconnection_token,
                               const QString& session_id, const QString& entity_id) const {
    if (!is_plain_id(room_id) || !is_plain_id(reconnection_token) ||
        !is_plain_or_empty(session_id) || !is_plain_or_empty(entity_id)) {
        return ConfigError::cannot_write;
    }
    ConfigStore store;
    store.set_text(TICKET_SECTION, ROOM_ID_KEY, room_id);
    store.set_text(TICKET_SECTION, TOKEN_KEY, reconnection_token);
    if (!session_id.isEmpty()) {
        store.set_text(TICKET_SECTION, SESSION_ID_KEY, session_id);
    }
    if (!entity_id.isEmpty()) {
        store.set_text(TICKET_SECTION, ENTITY_ID_KEY, entity_id);
    }
    store.set_integer(TICKET_SECTION, SAVED_AT_KEY, _now());
    return _writer(_path, store.to_string().toUtf8()) ? ConfigError::none
                                                      : ConfigError::cannot_write;
}

std::int64_t RejoinTicket::seat_ms_left(const Entry& entry) const {
    const std::int64_t now = _now();
    const std::int64_t alive_at = std::max(entry.saved_at_ms, entry.alive_at_ms);
    if (alive_at < 0 || alive_at > now || now - alive_at >= SEAT_KEPT_MS) {
        return 0;
    }
    return SEAT_KEPT_MS - (now - alive_at);
}

ConfigError RejoinTicket::clear() const {
    const QFileInfo info(_path);
    if ((!info.exists() && !info.isSymLink()) || QFile::remove(_path)) {
        return ConfigError::none;
    }
    return ConfigError::cannot_write;
}

} // namespace settings
