#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace room {
class Room;
}

namespace settings {
class RejoinTicket;
}

namespace match {

// Keeps the rejoin ticket in step with one joined room: the room and its
// latest reconnection token are on disk while the membership lasts and a
// match may still be played in it, so that a program that stops unasked can
// take the seat again at its next start. The end of the membership (asked
// for or not) and a finished match clear it; a rematch back in the lobby
// keeps it again. So does the keeper's own end: only a program that stops
// without running it (a crash, a kill) leaves the ticket behind.
class RejoinKeeper : public QObject {
    Q_OBJECT
public:
    RejoinKeeper(std::shared_ptr<room::Room> room, const settings::RejoinTicket& ticket,
                 QObject* parent = nullptr);
    ~RejoinKeeper() override;

    // Forgets the ticket and stops following the room.
    void clear();

private:
    void keep();
    void follow_phase();

    std::weak_ptr<room::Room> _room;
    const settings::RejoinTicket& _ticket;
    bool _finished = false;
    bool _cleared = false;
};

} // namespace match
