#include "settings/rejoin_ticket.h"

#include "settings/config_store.h"
#include "settings/file_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace settings {
namespace {

const QString TICKET_SECTION = QString::fromLatin1(RejoinTicket::SECTION);
const QString ROOM_ID_KEY = QString::fromLatin1(RejoinTicket::KEY_ROOM_ID);
const QString TOKEN_KEY = QString::fromLatin1(RejoinTicket::KEY_TOKEN);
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
    if (!QFileInfo::exists(_path)) {
        return std::nullopt;
    }
    ConfigStore store;
    const ConfigError loaded = store.load_file(_path);
    const auto room_id = store.text(TICKET_SECTION, ROOM_ID_KEY);
    const auto token = store.text(TICKET_SECTION, TOKEN_KEY);
    const auto saved_at = store.integer(TICKET_SECTION, SAVED_AT_KEY);
    const std::int64_t age = saved_at ? _now() - *saved_at : MAX_AGE_MS;
    if (loaded != ConfigError::none || !room_id || !token || !is_plain_id(*room_id) ||
        !is_plain_id(*token) || age < 0 || age >= MAX_AGE_MS) {
        static_cast<void>(clear());
        return std::nullopt;
    }
    return Entry{*room_id, *token};
}

ConfigError RejoinTicket::keep(const QString& room_id, const QString& reconnection_token) const {
    if (!is_plain_id(room_id) || !is_plain_id(reconnection_token)) {
        return ConfigError::cannot_write;
    }
    ConfigStore store;
    store.set_text(TICKET_SECTION, ROOM_ID_KEY, room_id);
    store.set_text(TICKET_SECTION, TOKEN_KEY, reconnection_token);
    store.set_integer(TICKET_SECTION, SAVED_AT_KEY, _now());
    return _writer(_path, store.to_string().toUtf8()) ? ConfigError::none
                                                      : ConfigError::cannot_write;
}

ConfigError RejoinTicket::clear() const {
    if (!QFileInfo::exists(_path) || QFile::remove(_path)) {
        return ConfigError::none;
    }
    return ConfigError::cannot_write;
}

} // namespace settings
