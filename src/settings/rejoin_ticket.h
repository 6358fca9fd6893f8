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
// hours), so a stale token never lies about. A file that another user could
// have written or can read is not trusted and is deleted.
//
// Beside the token it keeps what the client cannot learn again from the
// server after a restart: the session the seat belongs to and the player's
// own figure, which the server names only once, when the match starts.
class RejoinTicket {
public:
    static constexpr const char* FILE_NAME = "rejoin.cfg";
    static constexpr const char* SECTION = "rejoin";
    static constexpr const char* KEY_ROOM_ID = "room_id";
    static constexpr const char* KEY_TOKEN = "reconnection_token";
    static constexpr const char* KEY_SESSION_ID = "session_id";
    static constexpr const char* KEY_ENTITY_ID = "entity_id";
    static constexpr const char* KEY_SAVED_AT = "saved_at_ms";
    static constexpr std::int64_t MAX_AGE_MS = 10 * 60 * 1000;
    // How long the game server keeps the seat of a player whose connection
    // ended unasked (the development server's window). While the client runs
    // the ticket is marked alive every few seconds (see RejoinKeeper), so
    // after a crash the seat is kept for at least this long after that mark.
    static constexpr std::int64_t SEAT_KEPT_MS = 20'000;

    struct Entry {
        QString room_id;
        QString reconnection_token;
        // The seat's session; empty in a ticket that does not name it.
        QString session_id;
        // The player's own figure in the running match; empty when none.
        QString entity_id;
        // When the ticket was last saved, on the wall clock.
        std::int64_t saved_at_ms = 0;
        // When the program that kept it was last known to run: the file's
        // modification time (see mark_alive), never before saved_at_ms.
        std::int64_t alive_at_ms = 0;
    };

    // Milliseconds of the wall clock since the epoch; tests pass their own.
    using WallClock = std::function<std::int64_t()>;
    // Writes the file's bytes to the path, atomically; tests pass a failing
    // one to play a full disk.
    using Writer = std::function<bool(const QString& path, const QByteArray& bytes)>;

    explicit RejoinTicket(const QString& data_dir, WallClock now = {}, Writer writer = {});

    [[nodiscard]] QString path() const { return _path; }

    // The ticket on disk, when there is a whole one that is not too old. A
    // ticket that is unreadable, incomplete, too old, dated in the future,
    // not the user's own or open to other users is deleted (the last two
    // say so in the log).
    [[nodiscard]] std::optional<Entry> load() const;
    // Keeps the room and its latest token (and, when given, the session and
    // the own figure), dated now; on failure the file on disk (if any) is
    // left as it was.
    [[nodiscard]] ConfigError keep(const QString& room_id, const QString& reconnection_token,
                                   const QString& session_id = {},
                                   const QString& entity_id = {}) const;
    // Says that the program keeping the ticket still runs, without writing
    // it again: the file's modification time becomes now. Nothing to mark is
    // success.
    [[nodiscard]] ConfigError mark_alive() const;
    // Milliseconds the server still keeps the seat of this ticket, counted
    // from when its program was last known to run; zero once it may be gone.
    [[nodiscard]] std::int64_t seat_ms_left(const Entry& entry) const;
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
