#pragma once

#include "room/colyseus/protocol_frame.h"
#include "room/colyseus/seat_reservation.h"
#include "room/decoder/state_decoder.h"
#include "room/room.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <memory>
#include <optional>
#include <span>

class QSslError;

namespace room {

// A room of a Colyseus 0.17 server, over one WebSocket. open() claims the
// seat: the server's JOIN_ROOM is checked (serializer, type reflection
// against the expected root) and acknowledged, and the join completes once
// the first full state has been applied. From then on patches, messages and
// errors arrive until the membership ends, which raises left() whoever ends it.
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
    void set_time_limits(int join_timeout_ms, int leave_timeout_ms);

    [[nodiscard]] QString room_id() const override { return _seat.room_id; }
    [[nodiscard]] QString session_id() const override { return _seat.session_id; }
    [[nodiscard]] const StateRecord* state() const override;
    void send(const QString& type, const QVariantMap& payload = {}) override;
    void leave() override;

    // The token of the latest JOIN_ROOM, for a later reconnection.
    [[nodiscard]] const QString& reconnection_token() const { return _reconnection_token; }
    [[nodiscard]] bool is_joined() const { return _phase == Phase::Joined; }

signals:
    void join_finished(bool joined, const room::RoomError& error);

private:
    enum class Phase { Idle, Connecting, AwaitingJoinRoom, AwaitingState, Joined, Closed };

    void on_binary_message(const QByteArray& message);
    void on_disconnected();
    void on_socket_error(QAbstractSocket::SocketError error);
    void on_ssl_errors(const QList<QSslError>& errors);

    // Refuses a certificate whose alternative names leave out the host.
    void check_alternative_names(const QString& host);
    void handle_frame(std::span<const std::byte> bytes);
    void handle_join_room(const JoinRoomFrame& frame);
    void handle_state(const StateFrame& frame);
    void handle_error_frame(const ErrorFrame& frame);
    // A protocol fault: fails the join while joining, raises error_raised after.
    void report_fault(const RoomError& error);

    void finish_join(bool joined, const RoomError& error = {});
    [[nodiscard]] RoomError connection_failure() const;
    void mark_left();

    const RecordType& _expected_root;
    SeatReservation _seat;
    QWebSocket _socket;
    StateDecoder _decoder;
    Phase _phase = Phase::Idle;
    QString _reconnection_token;
    QString _tls_errors;
    QString _socket_error;
    // The server's last ERROR before the join completed, for the failure.
    std::optional<RoomError> _join_error;
    QTimer _join_timer;
    QTimer _leave_timer;
    bool _leave_requested = false;
};

} // namespace room
