#pragma once

#include "settings/config_error.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace settings {

// The room the player was in, kept on disk while the membership lasts, so
// that after the program stops unasked (a crash, a killed process, a power
// cut) the next start can offer to go back in while the server still keeps
// the seat. A consented leave, a kick and the end of the match clear it.
//
// The reconnection token is a credential for one seat, so the ticket is kept
// with care: in its own file ("rejoin.cfg", beside the settings) readable by
// the user alone, replaced atomically, never logged, and forgotten once it is
// older than MAX_AGE_MS (the server keeps a dropped seat for seconds, not
// hours), so a stale token never lies about.
class RejoinTicket {
public:
    static constexpr const char* FILE_NAME = "rejoin.cfg";
    static constexpr const char* SECTION = "rejoin";
    static constexpr const char* KEY_ROOM_ID = "room_id";
    static constexpr const char* KEY_TOKEN = "reconnection_token";
    static constexpr const char* KEY_SAVED_AT = "saved_at_ms";
    static constexpr std::int64_t MAX_AGE_MS = 10 * 60 * 1000;

    struct Entry {
        QString room_id;
        QString reconnection_token;
    };

    // Milliseconds of the wall clock since the epoch; tests pass their own.
    using WallClock = std::function<std::int64_t()>;
    // Writes the file's bytes to the path, atomically; tests pass a failing
    // one to play a full disk.
    using Writer = std::function<bool(const QString& path, const QByteArray& bytes)>;

    explicit RejoinTicket(const QString& data_dir, WallClock now = {}, Writer writer = {});

    [[nodiscard]] QString path() const { return _path; }

    // The ticket on disk, when there is a whole one that is not too old. A
    // ticket that is unreadable, incomplete or too old is deleted.
    [[nodiscard]] std::optional<Entry> load() const;
    // Keeps the room and its latest token; on failure the file on disk (if
    // any) is left as it was.
    [[nodiscard]] ConfigError keep(const QString& room_id, const QString& reconnection_token) const;
    // Forgets the ticket; nothing to forget is success.
    [[nodiscard]] ConfigError clear() const;

    // The default writer: QSaveFile, readable and writable by the owner only.
    [[nodiscard]] static bool write_private_file(const QString& path, const QByteArray& bytes);

private:
    QString _path;
    WallClock _now;
    Writer _writer;
};

} // namespace settings
