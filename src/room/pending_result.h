#pragma once

#include "room/error/room_error.h"
#include "room/room_listing.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace room {

class Room;

// The result of one room service operation that talks to the server. It
// completes once, later, on the main thread, as Success or Failed. Deleting
// it before it completes cancels the operation: nothing follows.
class PendingResult : public QObject {
    Q_OBJECT
public:
    enum class State { Pending, Success, Failed };

    explicit PendingResult(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] State state() const { return _state; }
    [[nodiscard]] bool is_done() const { return _state != State::Pending; }
    // Why it failed, and the sentence the player reads for it.
    [[nodiscard]] const RoomError& error() const { return _error; }
    [[nodiscard]] QString error_text() const { return player_sentence(_error); }
    // Data of a listing: the entries kept (empty when the server sent no
    // list), and how many more the server listed.
    [[nodiscard]] const QList<RoomListing>& listings() const { return _listings; }
    [[nodiscard]] qsizetype listings_left_out() const { return _listings_left_out; }
    // Data of a create or join: the joined room, shared with whoever keeps it.
    [[nodiscard]] const std::shared_ptr<Room>& joined_room() const { return _room; }

    // Completion, used by the room service implementations.
    void succeed_with_listings(QList<RoomListing> listings, qsizetype left_out = 0);
    void succeed_with_room(std::shared_ptr<Room> room);
    // Success with no data, for a question that is answered yes.
    void succeed();
    // Logs the error's detail; the player sees only error_text().
    void fail(const RoomError& error);

signals:
    void completed();

private:
    void finish(State state);

    State _state = State::Pending;
    RoomError _error;
    QList<RoomListing> _listings;
    qsizetype _listings_left_out = 0;
    std::shared_ptr<Room> _room;
};

} // namespace room
