#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <span>

namespace platform {
class FrameLoop;
}

namespace room {
class Room;
class RoomClient;
class RoomHolder;
struct RoomError;
} // namespace room

namespace settings {
class RejoinTicket;
}

namespace match {

struct OutgoingMessage;
class RefreshScheduler;
class RejoinKeeper;

// The match screen's membership of the joined room: it takes the room from
// the session holder, follows the connection's health, keeps the rejoin
// ticket while the membership lasts and hands the room's state updates to
// the refresh. It owns the room while the screen shows it and decides how
// the room is let go when the membership ends (the holder keeps the client
// only for the room browser); the screen hears of the end through ended().
//
// A room let go of from inside one of its own signals is kept until the
// membership goes, so that it finishes that delivery first.
class RoomMembership : public QObject {
    Q_OBJECT
public:
    // How the membership ended, which tells the screen where to go.
    enum class Ending {
        // The player left on purpose: the room browser, with the same client.
        LeftOnPurpose,
        // It ended without the player asking (a kick, a connection that
        // could not be won back, a state no game can show): the title, with
        // the reason for the player.
        Lost,
        // The room failed, or there was no room to leave: the title.
        Failed,
    };
    Q_ENUM(Ending)

    RoomMembership(room::RoomHolder& holder, platform::FrameLoop& frame_loop,
                   QObject* parent = nullptr);
    // Lets go of the room: its handlers point at the screen.
    ~RoomMembership() override;

    // Where the joined room is kept for a rejoin (see RejoinKeeper); none
    // keeps nothing. Set before bind().
    void set_rejoin_ticket(const settings::RejoinTicket* ticket) { _rejoin_ticket = ticket; }

    // Takes the room and client the holder holds; false when it holds no room.
    [[nodiscard]] bool take_held_room();
    // Follows the taken room: its connection health (what it already knows
    // at once), its end, the rejoin ticket, and the state notifications of
    // the given keys, which reach the refresh as its scheduler decides.
    void bind(std::span<const char* const> notification_keys, RefreshScheduler& refreshes);

    // The room while the membership lasts; null before and after.
    [[nodiscard]] room::Room* room() const { return _room.get(); }
    // Whether a room was bound: from then on the player's leave acts.
    [[nodiscard]] bool is_bound() const { return _bound; }

    // The own figure that an earlier run of the program had in this seat;
    // empty without a rejoin ticket.
    [[nodiscard]] QString earlier_entity_id() const;
    // The player's own figure changed; kept with the rejoin ticket.
    void keep_own_entity_id(const QString& entity_id);

    // Sends to the room while the membership lasts; nothing otherwise.
    void send(const OutgoingMessage& message);

    // The player leaves on purpose: ended() follows the room's own end, or
    // comes at once when the room is already gone. Nothing before bind().
    void leave();
    // Ends the membership at once for a reason of the client's own: the
    // server is told and frees the seat, the room's end is not waited for.
    void abandon(const room::RoomError& reason);

signals:
    // The connection health for the side panel; none hides it.
    void reconnecting_changed(std::optional<int> attempt);
    void latency_changed(std::optional<int> latency_ms);
    // The membership is over and the room let go; reason is the player's
    // sentence for a lost one. Last: the receiver may replace the screen.
    void ended(match::RoomMembership::Ending ending, const QString& reason);

private:
    void _on_left();
    void _on_error();
    // Takes the room out of the holder (and the client unless it is kept
    // for the room browser) and lets go of it.
    void _let_go(bool keep_client);
    void _release_room();
    void _hide_connection_health();

    room::RoomHolder& _holder;
    platform::FrameLoop& _frame_loop;
    const settings::RejoinTicket* _rejoin_ticket = nullptr;
    std::shared_ptr<room::RoomClient> _client;
    std::shared_ptr<room::Room> _room;
    std::shared_ptr<room::Room> _released_room;
    std::unique_ptr<RejoinKeeper> _rejoin_keeper;
    bool _bound = false;
    bool _leave_requested = false;
};

} // namespace match
