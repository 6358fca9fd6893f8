#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace platform {
class FrameLoop;
}

namespace room {
class Room;
}

namespace settings {
class RejoinTicket;
}

namespace match {

// Keeps the rejoin ticket in step with one joined room: the room, its latest
// reconnection token, the session and the player's own figure are on disk
// while the membership lasts and a match may still be played in it, so that
// a program that stops unasked can take the seat (and the figure) again at
// its next start. The end of the membership (asked for or not) and a
// finished match clear it; a rematch back in the lobby keeps it again. So
// does the keeper's own end: only a program that stops without running it
// (a crash, a kill) leaves the ticket behind.
//
// The file is written at most once per MIN_SAVE_INTERVAL_SEC, however often
// the server changes the token, and the latest values always reach it (a
// change inside the interval is written when the interval ends). While the
// membership lasts it is also marked alive (its modification time, not its
// content) every ALIVE_MARK_INTERVAL_SEC, so that a later start knows when
// this program was last alive, from which the seat's remaining time is
// counted.
class RejoinKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr double MIN_SAVE_INTERVAL_SEC = 1.0;
    static constexpr double ALIVE_MARK_INTERVAL_SEC = 2.0;

    RejoinKeeper(std::shared_ptr<room::Room> room, const settings::RejoinTicket& ticket,
                 platform::FrameLoop& frame_loop, QObject* parent = nullptr);
    ~RejoinKeeper() override;

    // The own figure that an earlier run of the program had in this same
    // seat (the ticket on disk named this room and session), read before the
    // keeper first wrote the ticket; empty otherwise.
    [[nodiscard]] QString earlier_entity_id() const { return _earlier_entity_id; }
    // The player's own figure changed (given, or lost); kept with the ticket.
    void set_own_entity_id(const QString& entity_id);
    // Forgets the ticket and stops following the room.
    void clear();

private:
    void keep();
    void save_now();
    void on_frame(double delta_sec);
    void follow_phase();
    [[nodiscard]] bool active() const;

    std::weak_ptr<room::Room> _room;
    const settings::RejoinTicket& _ticket;
    QString _earlier_entity_id;
    QString _entity_id;
    // Seconds since the last write; starts past the limit so that the first
    // write happens at once.
    double _since_save_sec = MIN_SAVE_INTERVAL_SEC;
    double _since_alive_sec = 0.0;
    bool _unsaved = false;
    bool _finished = false;
    bool _cleared = false;
};

} // namespace match
