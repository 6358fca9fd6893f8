#pragma once

#include "room/colyseus/connection_trouble.h"
#include "room/colyseus/liveness_monitor.h"
#include "room/colyseus/protocol_frame.h"
#include "room/colyseus/reconnection_loop.h"
#include "room/colyseus/seat_reservation.h"
#include "room/decoder/state_decoder.h"
#include "room/room.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace room {

class RootSnapshot;

// A room of a Colyseus 0.17 server, over one WebSocket. open() claims the
// seat: the server's JOIN_ROOM is checked (serializer, type reflection
// against the expected root) and acknowledged, and the join completes once
// the first full state has been applied. From then on patches, messages and
// errors arrive until the membership ends, which raises left() whoever ends it.
//
// The connection is watched while joined (LivenessMonitor): a PING every few
// seconds measures the round trip, and a connection silent for the limit is
// dead. A dead connection, or a close the server did not mean as the end
// (ReconnectPolicy), is won back in the same seat with the latest
// reconnection token: the attempts back off and messages sent meanwhile
// wait (ReconnectionLoop), the state is rebuilt from the server's fresh full state and only its
// real differences are notified, and the handlers stay as they were. Every path ends either
// reconnected or in left().
class ColyseusRoom final : public Room {
    Q_OBJECT
public:
    // Caps on what the server may send in one frame or message.
    static constexpr qint64 MAX_INCOMING_BYTES = 4 * 1024 * 1024;
    // The server holds a seat for 15 s; give up a little after that.
    static constexpr int JOIN_TIMEOUT_MS = 20'000;
    // After leave(), how long the server has to close before we do.
    static constexpr int LEAVE_TIMEOUT_MS = 5'000;

    ColyseusRoom(const RecordType& expected_root, SeatReservation seat, QObject* parent = nullptr);
    ~ColyseusRoom() override;

    // Connects and runs the join; join_finished() tells how it ended.
    void open(const QUrl& socket_url);
    // Replaces JOIN_TIMEOUT_MS and LEAVE_TIMEOUT_MS (tests use short ones).
    // The join limit also bounds each reconnection attempt.
    void set_time_limits(int join_timeout_ms, int leave_timeout_ms);
    // Replaces the liveness timing and the reconnection policy (tests use
    // short ones); a joined room starts counting anew with the new timing.
    void set_liveness_timing(LivenessTiming timing);
    void set_reconnect_policy(ReconnectPolicy policy) { _reconnection.set_policy(policy); }

    [[nodiscard]] QString room_id() const override { return _seat.room_id; }
    [[nodiscard]] QString session_id() const override { return _seat.session_id; }
    [[nodiscard]] const StateRecord* state() const override;
    void send(const QString& type, const QVariantMap& payload = {}) override;
    void leave() override;

protected:
    // A room dropped while joined leaves with the server's consent first
    // (LEAVE_ROOM, then the server's close, at most LEAVE_TIMEOUT_MS), so the
    // server frees the seat instead of keeping it for a reconnection.
    void release() override;

public:
    // The token of the latest JOIN_ROOM, for a later reconnection.
    [[nodiscard]] QString reconnection_token() const override { return _reconnection_token; }
    [[nodiscard]] std::optional<int> latency_ms() const override {
        return _liveness.round_trip_ms();
    }
    [[nodiscard]] bool is_reconnecting() const override;
    [[nodiscard]] std::optional<RoomError> leave_reason() const override { return _leave_reason; }
    // Joined, also while the server's answer to leave() is due.
    [[nodiscard]] bool is_joined() const { return in_room(_state); }
    // Messages waiting to be sent once the connection is back.
    [[nodiscard]] int queued_message_count() const { return _reconnection.queued_count(); }

signals:
    void join_finished(bool joined, const room::RoomError& error);

private:
    // Where the room stands. Every change goes through enter(), which also
    // does the work of leaving the old state and entering the new one:
    //
    //   Idle -> Connecting -> AwaitingJoinRoom -> AwaitingState -> Joined
    //   Connecting .. AwaitingState -> Failed        join_finished(false)
    //   Joined -> Leaving -> Left                     leave(), the server closes
    //   Joined -> Away                                the connection is lost
    //   Away -> Reconnecting -> AwaitingRejoinRoom -> AwaitingRejoinState -> Joined
    //   Reconnecting .. AwaitingRejoinState -> Away   the attempt failed
    //   Away .. AwaitingRejoinState -> Abandoning     leave() while away
    //   Joined, Leaving, Away, Abandoning -> Left     left()
    //   any, once released and disconnected -> Closed
    enum class State {
        Idle,
        // The first join: the socket opens, JOIN_ROOM is due, the first full state is due.
        Connecting,
        AwaitingJoinRoom,
        AwaitingState,
        Joined,
        // LEAVE_ROOM is sent; the server's close (or LEAVE_TIMEOUT_MS) ends the membership.
        Leaving,
        // The connection is lost and the next attempt is due.
        Away,
        // A reconnection attempt, in the same three steps as the join.
        Reconnecting,
        AwaitingRejoinRoom,
        AwaitingRejoinState,
        // leave() while away: the membership ends from the event loop.
        Abandoning,
        // The membership is over (left() was raised), the join failed, or the
        // room was released and its connection is gone.
        Left,
        Failed,
        Closed,
    };
    // Connected and in the room: frames are read, the connection is watched.
    [[nodiscard]] static bool in_room(State state) {
        return state == State::Joined || state == State::Leaving;
    }
    [[nodiscard]] static bool joining(State state) {
        return state == State::Connecting || state == State::AwaitingJoinRoom ||
               state == State::AwaitingState;
    }
    [[nodiscard]] static bool attempting(State state) {
        return state == State::Reconnecting || state == State::AwaitingRejoinRoom ||
               state == State::AwaitingRejoinState;
    }
    [[nodiscard]] static bool is_over(State state) {
        return state == State::Left || state == State::Failed || state == State::Closed;
    }
    // The one place where the state changes. `reason` is the join's failure
    // (Failed) or why the membership ended (Left; none after leave()).
    void enter(State next, std::optional<RoomError> reason = std::nullopt);

    void on_binary_message(const QByteArray& message);
    void on_disconnected();
    void on_socket_error(QAbstractSocket::SocketError error);
    void handle_frame(std::span<const std::byte> bytes);
    void handle_join_room(const JoinRoomFrame& frame);
    void handle_state(const StateFrame& frame);
    void handle_error_frame(const ErrorFrame& frame);
    // A protocol fault: fails the join while joining, raises error_raised after.
    void report_fault(const RoomError& error);

    void finish_join(bool joined, const RoomError& error = {});
    [[nodiscard]] RoomError connection_failure() const;
    // Opens the socket and checks the host name of its TLS certificate.
    void open_socket(const QUrl& url);

    // The connection's close code as the protocol means it: 1006 when the
    // connection ended without a close frame, whatever Qt reports then.
    [[nodiscard]] int effective_close_code() const;
    void start_liveness();
    void poll_liveness();
    // The connection is lost while joined: try to win it back, or leave.
    void connection_lost(const RoomError& reason);
    void start_attempt();
    void attempt_failed(const RoomError& error);
    // Waits for the loop's next attempt, or ends the membership as it says.
    void follow(const ReconnectionLoop::Next& next);
    // A completed reconnection: the fresh full state is in the decoder.
    void finish_reconnect(const RootSnapshot* before);
    void send_frame(const QString& type, const QVariantMap& payload);

    const RecordType& _expected_root;
    SeatReservation _seat;
    QWebSocket _socket;
    StateDecoder _decoder;
    std::vector<RootFieldChange> _spare_changes;
    State _state = State::Idle;
    QString _reconnection_token;
    // What went wrong on the connection under way, for its failure.
    ConnectionTrouble _trouble;
    QTimer _join_timer;
    QTimer _leave_timer;

    QUrl _socket_url;
    QElapsedTimer _clock;
    QElapsedTimer _joined_for;
    LivenessMonitor _liveness;
    QTimer _liveness_timer;
    ReconnectionLoop _reconnection;
    QTimer _retry_timer;
    QTimer _attempt_timer;
    std::optional<RoomError> _leave_reason;
};

} // namespace room
