/*
 * Runs one membership of a room over a WebSocket as a state machine, in which enter() changes the
 * state and does what the new one needs. A join waits for the connection, JOIN_ROOM and a full
 * state before it is Joined. A lost connection leads to Away, from where each attempt repeats
 * those steps in the rejoin states. Socket signals, timers and frames report trouble through
 * report_fault(), finish_join() and connection_lost(), which pick the outcome by the current
 * state. The decoder is kept across reconnections, so its types and the old tree are still there
 * when the new state arrives.
 */
#include "room/colyseus/colyseus_room.h"

#include "room/colyseus/host_name_check.h"
#include "room/colyseus/tls_configuration.h"
#include "room/root_difference.h"

#include <QCoreApplication>
#include <QSslError>
#include <QTimer>

#include <type_traits>
#include <utility>

namespace room {
namespace {

// A view and not a copy: it is valid only while the byte array lives unchanged.
std::span<const std::byte> as_bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::byte*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

} // namespace

ColyseusRoom::ColyseusRoom(const RecordType& expected_root, SeatReservation seat, QObject* parent)
    : Room(parent), _expected_root(expected_root), _seat(std::move(seat)) {
    _socket.setSslConfiguration(room_tls_configuration());
    // Both limits are needed: a message may come in many frames that each stay below the frame
    // limit and still grow past MAX_INCOMING_BYTES as a whole.
    _socket.setMaxAllowedIncomingFrameSize(static_cast<quint64>(MAX_INCOMING_BYTES));
    _socket.setMaxAllowedIncomingMessageSize(static_cast<quint64>(MAX_INCOMING_BYTES));
    // Serves the first connection and each attempt alike; in any other state the signal changes
    // nothing.
    connect(&_socket, &QWebSocket::connected, this, [this] {
        if (_state == State::Connecting) {
            enter(State::AwaitingJoinRoom);
        } else if (_state == State::Reconnecting) {
            enter(State::AwaitingRejoinRoom);
        }
    });
    connect(&_socket, &QWebSocket::binaryMessageReceived, this, &ColyseusRoom::on_binary_message);
    // Once in the room this only raises an error and the membership goes on; during a join or an
    // attempt it ends that join or attempt.
    connect(&_socket, &QWebSocket::textMessageReceived, this, [this](const QString&) {
        const DeliveryScope scope(*this);
        report_fault(make_error(ErrorCode::TextFrame, QStringLiteral("a text frame")));
    });
    connect(&_socket, &QWebSocket::disconnected, this, &ColyseusRoom::on_disconnected);
    // We never close the socket in order ourselves (we abort it), so a close
    // under way means the server sent its close frame.
    connect(&_socket, &QWebSocket::aboutToClose, this,
            [this] { _trouble.close_frame_received = true; });
    connect(&_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &ColyseusRoom::on_socket_error);
    // Recorded for the failure text only: the handshake fails by itself.
    connect(&_socket, &QWebSocket::sslErrors, this,
            [this](const QList<QSslError>& errors) { _trouble.record_tls_errors(errors); });

    _join_timer.setSingleShot(true);
    _join_timer.setInterval(JOIN_TIMEOUT_MS);
    // Covers the whole way from opening the socket to the first full state, since enter() stops
    // the timer only when the joining states are left.
    connect(&_join_timer, &QTimer::timeout, this, [this] {
        const DeliveryScope scope(*this);
        finish_join(false, make_error(ErrorCode::JoinTimeout,
                                      QStringLiteral("no room state within the time limit")));
    });
    _leave_timer.setSingleShot(true);
    _leave_timer.setInterval(LEAVE_TIMEOUT_MS);
    // A server that does not close after LEAVE_ROOM: end the membership here.
    connect(&_leave_timer, &QTimer::timeout, this, [this] {
        const DeliveryScope scope(*this);
        // For a room that is not released, the disconnected() signal of this abort leads on to
        // Left.
        _socket.abort();
        if (is_released()) {
            finish_release();
        }
    });

    // The common time base of the liveness and reconnection calls. It starts here because they
    // read elapsed(), and it is not restarted on a join or rejoin.
    _clock.start();
    _liveness_timer.setSingleShot(true);
    connect(&_liveness_timer, &QTimer::timeout, this, [this] {
        const DeliveryScope scope(*this);
        poll_liveness();
    });
    _attempt_timer.setSingleShot(true);
    // Ends one attempt and not the whole reconnection; attempt_failed() finds out whether another
    // follows.
    connect(&_attempt_timer, &QTimer::timeout, this, [this] {
        const DeliveryScope scope(*this);
        attempt_failed(make_error(ErrorCode::JoinTimeout,
                                  QStringLiteral("no reconnection within the time limit")));
    });
    _retry_timer.setSingleShot(true);
    connect(&_retry_timer, &QTimer::timeout, this, [this] {
        const DeliveryScope scope(*this);
        start_attempt();
    });
}

ColyseusRoom::~ColyseusRoom() {
    // The socket goes with us; nothing it emits while closing may reach us.
    disconnect(&_socket, nullptr, this, nullptr);
}

void ColyseusRoom::open(const QUrl& socket_url) {
    // A room is opened once. Attempts do not come through here but derive their URL from the one
    // stored below.
    if (_state != State::Idle) {
        return;
    }
    _socket_url = socket_url;
    enter(State::Connecting);
}

// Shared by the first connection and every attempt. What the host check finds is stored as TLS
// trouble, so that the failure text can give it as the reason.
void ColyseusRoom::open_socket(const QUrl& url) {
    _socket.open(url);
    refuse_unless_host_named(_socket, url.host(), this,
                             [this](const QString& detail) { _trouble.tls_errors = detail; });
}

// Setting the interval of a running QTimer starts it over, so calling this during a join gives
// that join the full new limit from now on.
void ColyseusRoom::set_time_limits(int join_timeout_ms, int leave_timeout_ms) {
    _join_timer.setInterval(join_timeout_ms);
    _leave_timer.setInterval(leave_timeout_ms);
}

// The new monitor knows nothing of earlier frames or pings, so in the room it has to be started
// again at once.
void ColyseusRoom::set_liveness_timing(LivenessTiming timing) {
    _liveness = LivenessMonitor(timing);
    if (in_room(_state)) {
        start_liveness();
    }
}

const StateRecord* ColyseusRoom::state() const {
    return _decoder.root();
}

bool ColyseusRoom::is_reconnecting() const {
    return _state == State::Away || attempting(_state) || _state == State::Abandoning;
}

void ColyseusRoom::send(const QString& type, const QVariantMap& payload) {
    // A queued message is not checked yet: an encoding or size error shows only when send_frame()
    // handles it after the reconnection. In states not named here, such as during the first join
    // or while leaving, the message is dropped without an error.
    if (_state == State::Away || attempting(_state)) {
        // Sent in order once the connection is back.
        _reconnection.queue({type, payload});
    } else if (_state == State::Joined) {
        send_frame(type, payload);
    }
}

// A message that cannot be built or is too large raises an error and is skipped; the connection
// stays up and later messages still go out.
void ColyseusRoom::send_frame(const QString& type, const QVariantMap& payload) {
    const DeliveryScope scope(*this);
    auto frame = build_message(type, payload);
    if (!frame) {
        raise_error(make_error(ErrorCode::SendRefused,
                               QStringLiteral("message \"%1\": %2").arg(type, frame.error())));
        return;
    }
    if (frame->size() > MAX_CLIENT_FRAME_BYTES) {
        // The server would close the connection for it.
        raise_error(make_error(ErrorCode::SendTooLarge,
                               QStringLiteral("message \"%1\" of %2 bytes, the limit is %3 bytes")
                                   .arg(type)
                                   .arg(frame->size())
                                   .arg(MAX_CLIENT_FRAME_BYTES)));
        return;
    }
    _socket.sendBinaryMessage(*frame);
}

// With a connection the server is asked and its close awaited; without one the membership is given
// up locally. During the first join, or once the membership is over, this does nothing.
void ColyseusRoom::leave() {
    if (_state == State::Joined) {
        enter(State::Leaving);
    } else if (_state == State::Away || attempting(_state)) {
        enter(State::Abandoning);
    }
}

// A joined room still tells the server: leave() moves it to Leaving, and finish_release() follows
// from on_disconnected() or the leave timer. In states other than Joined and Leaving the room
// finishes at once and sends no LEAVE_ROOM.
void ColyseusRoom::release() {
    let_go();
    if (_state == State::Joined) {
        leave();
    }
    if (_state == State::Leaving) {
        // Waits for the server's close or the leave time limit. Until then
        // the application owns the room, so that it goes at exit at the latest.
        setParent(QCoreApplication::instance());
        return;
    }
    finish_release();
}

void ColyseusRoom::on_binary_message(const QByteArray& message) {
    if (_state == State::Idle || is_over(_state)) {
        return;
    }
    const DeliveryScope scope(*this);
    // Noted before parsing, so any binary frame counts as a sign of life, even one that turns out
    // to be malformed.
    _liveness.frame_received(_clock.elapsed());
    handle_frame(as_bytes(message));
}

void ColyseusRoom::handle_frame(std::span<const std::byte> bytes) {
    auto parsed = parse_server_frame(bytes);
    if (!parsed) {
        report_fault(parsed.error());
        return;
    }
    std::visit(
        [this](const auto& frame) {
            using Frame = std::decay_t<decltype(frame)>;
            if constexpr (std::is_same_v<Frame, JoinRoomFrame>) {
                handle_join_room(frame);
            } else if constexpr (std::is_same_v<Frame, StateFrame>) {
                handle_state(frame);
            } else if constexpr (std::is_same_v<Frame, MessageFrame>) {
                // The server sends none before the state; a stray one has no reader yet.
                if (in_room(_state)) {
                    deliver_message(frame.type, frame.payload);
                }
            } else if constexpr (std::is_same_v<Frame, ErrorFrame>) {
                handle_error_frame(frame);
            } else if constexpr (std::is_same_v<Frame, PingFrame>) {
                // The server's ping frame is the answer to our own build_ping(), so it is measured
                // and not answered again.
                if (const auto round_trip = _liveness.pong_received(_clock.elapsed())) {
                    emit latency_changed(*round_trip);
                }
            }
            // Codes we do not act on need nothing.
        },
        *parsed);
}

// The checks come before the token is stored, so a JOIN_ROOM that is refused during an attempt
// leaves the old token in place for the next one.
void ColyseusRoom::handle_join_room(const JoinRoomFrame& frame) {
    if (in_room(_state)) {
        // Only a reconnect brings another one; keep its token.
        _reconnection_token = frame.reconnection_token;
        emit reconnection_token_changed();
        return;
    }
    if (_state != State::AwaitingJoinRoom && _state != State::AwaitingRejoinRoom) {
        report_fault(make_error(ErrorCode::OutOfOrder, QStringLiteral("JOIN_ROOM twice")));
        return;
    }
    if (frame.serializer != QLatin1String("schema")) {
        finish_join(false, make_error(ErrorCode::UnknownSerializer,
                                      QStringLiteral("serializer \"%1\"").arg(frame.serializer)));
        return;
    }
    // An empty handshake is enough on a rejoin, when the decoder still has the types of the first
    // join. On a first join there would be nothing to decode the state with.
    if (frame.handshake.empty()) {
        if (!_decoder.has_types()) {
            finish_join(false, make_error(ErrorCode::NoTypeDescription,
                                          QStringLiteral("JOIN_ROOM without a handshake")));
            return;
        }
    } else if (auto loaded = _decoder.load_reflection(frame.handshake, _expected_root); !loaded) {
        finish_join(false, loaded.error());
        return;
    }
    _reconnection_token = frame.reconnection_token;
    // Entering either state sends the join acknowledgement.
    enter(_state == State::AwaitingJoinRoom ? State::AwaitingState : State::AwaitingRejoinState);
}

// A full state completes a join in AwaitingState and a reconnection in AwaitingRejoinState. Once
// in the room, patches and full states alike are updates. A patch while a full state is awaited is
// out of order, as it has no base to apply to.
void ColyseusRoom::handle_state(const StateFrame& frame) {
    const bool rejoining = _state == State::AwaitingRejoinState;
    const bool first_state = (_state == State::AwaitingState || rejoining) && !frame.is_patch;
    if (!in_room(_state) && !first_state) {
        report_fault(
            make_error(ErrorCode::OutOfOrder, QStringLiteral("a state frame before the join")));
        return;
    }
    // A reconnection's full state replaces the tree; what it held before is
    // kept as text to tell the real differences afterwards.
    std::optional<RootSnapshot> before;
    // Must be taken before apply_full_state() below, which replaces the tree it describes.
    if (rejoining && _decoder.root() != nullptr) {
        before = RootSnapshot::of(*_decoder.root());
    }
    // The change list's storage is reused from frame to frame; a frame
    // handled from inside a handler of this one simply gets its own.
    struct SpareChanges {
        std::vector<RootFieldChange>& spare;
        std::vector<RootFieldChange> list;
        explicit SpareChanges(std::vector<RootFieldChange>& kept)
            : spare(kept), list(std::move(kept)) {
            list.clear();
        }
        // Runs on every return path. When frames nest, the outer one holds the buffer, the inner
        // one starts from the emptied spare and hands back its own list, and the outer one then
        // puts its buffer in that place.
        ~SpareChanges() { spare = std::move(list); }
        SpareChanges(const SpareChanges&) = delete;
        SpareChanges& operator=(const SpareChanges&) = delete;
    } reused(_spare_changes);
    std::vector<RootFieldChange>& changes = reused.list;
    const auto applied = frame.is_patch ? _decoder.apply_patch(frame.body, &changes)
                                        : _decoder.apply_full_state(frame.body, &changes);
    if (rejoining) {
        _decoder.collect_garbage();
        // Decoding can succeed and still leave no root, which counts as a failed attempt too.
        if (!applied || _decoder.root() == nullptr) {
            attempt_failed(applied ? make_error(ErrorCode::StateInconsistent,
                                                QStringLiteral("the full state has no root"))
                                   : applied.error());
            return;
        }
        finish_reconnect(before ? &*before : nullptr);
        return;
    }
    if (first_state) {
        // Nobody can listen before the join completes: no notifications.
        _decoder.collect_garbage();
        if (!applied || _decoder.root() == nullptr) {
            finish_join(false, applied ? make_error(ErrorCode::StateInconsistent,
                                                    QStringLiteral("the full state has no root"))
                                       : applied.error());
            return;
        }
        finish_join(true);
        return;
    }
    // The decoder's own root type is preferred, and the expected one stands in while it has none.
    notify_root_changes(_decoder.root_type() != nullptr ? *_decoder.root_type() : _expected_root,
                        changes);
    // Runs after the notifications, so the decoder drops nothing between applying the patch and
    // telling its handlers.
    _decoder.collect_garbage();
    emit state_changed();
    // Comes last: a patch that failed part way has still reported the changes it collected, and
    // the error follows them.
    if (!applied) {
        raise_error(applied.error());
    }
}

void ColyseusRoom::handle_error_frame(const ErrorFrame& frame) {
    if (!in_room(_state)) {
        // The close that follows fails the join with it.
        _trouble.join_error = make_error(ErrorCode::JoinRefused, frame.message, frame.code);
        return;
    }
    raise_error(make_error(ErrorCode::ServerError, frame.message, frame.code));
}

// In the room a fault is reported and survived; during a join or an attempt it is final for that
// join or attempt. In the remaining states it is ignored.
void ColyseusRoom::report_fault(const RoomError& error) {
    if (in_room(_state)) {
        raise_error(error);
    } else if (joining(_state) || attempting(_state)) {
        finish_join(false, error);
    }
}

void ColyseusRoom::on_socket_error(QAbstractSocket::SocketError /*error*/) {
    // Stored in the room as well, where on_disconnected() puts it into the text of the lost
    // connection.
    _trouble.socket_error = _socket.errorString();
    if (!joining(_state) && !attempting(_state)) {
        // A lost connection ends the membership through disconnected().
        return;
    }
    // Let a close frame that is still on its way name the reason first.
    QTimer::singleShot(0, this, [this] {
        // The close may have ended the join by now; finish_join() then finds another state and
        // does nothing.
        const DeliveryScope scope(*this);
        finish_join(false, connection_failure());
    });
}

void ColyseusRoom::on_disconnected() {
    const DeliveryScope scope(*this);
    if (is_released()) {
        enter(State::Closed);
        finish_release();
        return;
    }
    if (_state == State::Joined) {
        const int code = effective_close_code();
        // The close code decides between trying to come back and ending the membership with the
        // server's reason. In Leaving the close is the expected answer, so no code is looked at
        // there.
        if (ReconnectPolicy::close_code_may_reconnect(code)) {
            connection_lost(
                make_error(ErrorCode::ConnectionClosed,
                           QStringLiteral("connection lost: %1").arg(_trouble.socket_error), code));
        } else {
            enter(State::Left, make_error(ErrorCode::ConnectionClosed,
                                          QStringLiteral("the server ended the membership: %1")
                                              .arg(_socket.closeReason()),
                                          code));
        }
    } else if (_state == State::Leaving) {
        enter(State::Left);
    } else {
        // Our own abort() calls lead here as well, for example in Away, and finish_join() ignores
        // them because no join or attempt is running.
        finish_join(false, connection_failure());
    }
}

int ColyseusRoom::effective_close_code() const {
    return _trouble.close_code(static_cast<int>(_socket.closeCode()), _socket.closeReason());
}

RoomError ColyseusRoom::connection_failure() const {
    // In these two states connected() has not come yet, so the failure lies before the end of the
    // WebSocket handshake.
    const bool upgraded = _state != State::Connecting && _state != State::Reconnecting;
    return _trouble.failure(upgraded, static_cast<int>(_socket.closeCode()), _socket.closeReason());
}

// The common end of joins and attempts, so callers need not know which one is running. Success of
// an attempt is ignored here because finish_reconnect() handles it. A second report of the same
// failure finds the state already changed and has no effect.
void ColyseusRoom::finish_join(bool joined, const RoomError& error) {
    if (attempting(_state)) {
        if (!joined) {
            attempt_failed(error);
        }
    } else if (joining(_state)) {
        enter(joined ? State::Joined : State::Failed, error);
    }
}

// The new state is set before anything else, because abort() below can call on_disconnected() at
// once, and that must already see it. Where a case emits a signal it does so last, since a handler
// may call back into the room and change the state again.
void ColyseusRoom::enter(State next, std::optional<RoomError> reason) {
    const State was = _state;
    _state = next;
    // What the state left behind no longer runs.
    if (joining(was) && !joining(next)) {
        _join_timer.stop();
    }
    if (attempting(was) && !attempting(next)) {
        _attempt_timer.stop();
    }
    // Going from Joined to Leaving stays within the room, so silence is still watched while the
    // server's close is awaited.
    if (in_room(was) && !in_room(next)) {
        _liveness_timer.stop();
        _liveness.stop();
    }
    if (was == State::Leaving) {
        _leave_timer.stop();
    }
    switch (next) {
    case State::Connecting:
        _join_timer.start();
        open_socket(_socket_url);
        break;
    case State::AwaitingState:
    case State::AwaitingRejoinState:
        _socket.sendBinaryMessage(build_join_ack());
        break;
    case State::Joined:
        if (was == State::AwaitingState) {
            // Started by the first join only. A room joined at 0 s, rejoined at 60 s and lost at
            // 61 s counts as joined for 61 s, not 1 s, when connection_lost() asks whether it is
            // worth winning back.
            _joined_for.start();
            start_liveness();
            emit join_finished(true, {});
        } else {
            start_liveness();
            emit reconnection_token_changed();
        }
        break;
    case State::Leaving:
        _socket.sendBinaryMessage(build_leave_request());
        _leave_timer.start();
        break;
    case State::Away:
        // Drops the dead connection or the failed attempt, so that the next attempt opens from a
        // closed socket.
        _socket.abort();
        _retry_timer.start(_reconnection.delay_ms());
        emit reconnecting(_reconnection.attempt());
        break;
    case State::Reconnecting: {
        // Trouble recorded for the previous connection, such as its close frame or TLS errors,
        // would otherwise be given as the reason if this attempt fails.
        _trouble = {};
        _attempt_timer.start(_reconnection.policy().attempt_timeout_ms);
        // A reconnection is a new TLS connection, perhaps to a process that
        // now answers at the room's address with another certificate: it
        // must name the host as the first one did.
        open_socket(ReconnectionLoop::attempt_url(_socket_url, _reconnection_token));
        break;
    }
    case State::Abandoning:
        // No connection to ask over: stop trying, and the membership ends
        // here (the server lets the seat go when its window runs out).
        _retry_timer.stop();
        _socket.abort();
        // Queued so that left() is not emitted inside the call to leave(). The state is checked
        // again because it may have changed before the event loop gets here.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const DeliveryScope scope(*this);
                if (_state == State::Abandoning) {
                    enter(State::Left);
                }
            },
            Qt::QueuedConnection);
        break;
    case State::Left:
        // A leave the player asked for has no reason.
        _leave_reason =
            was == State::Leaving || was == State::Abandoning ? std::nullopt : std::move(reason);
        _reconnection.stop();
        _retry_timer.stop();
        // The state is already Left, so the disconnected() signal of this abort does not start a
        // reconnection.
        _socket.abort();
        emit left();
        break;
    case State::Failed:
        _socket.abort();
        emit join_finished(false, reason.value_or(RoomError{}));
        break;
    case State::Idle:
    case State::AwaitingJoinRoom:
    case State::AwaitingRejoinRoom:
    case State::Closed:
        break;
    }
}

void ColyseusRoom::start_liveness() {
    _liveness.start(_clock.elapsed());
    // The first poll also arms the timer; without it no later poll would come.
    poll_liveness();
}

void ColyseusRoom::poll_liveness() {
    if (!in_room(_state)) {
        return;
    }
    switch (_liveness.poll(_clock.elapsed())) {
    case LivenessMonitor::Action::Dead:
        connection_lost(make_error(ErrorCode::ServerTimeout,
                                   QStringLiteral("nothing from the server for %1 ms")
                                       .arg(_liveness.timing().silence_limit_ms),
                                   ConnectionTrouble::CLOSE_ABNORMAL));
        return;
    case LivenessMonitor::Action::SendPing:
        // After LEAVE_ROOM no more pings go out, but a silent server can still be found dead.
        if (_state != State::Leaving) {
            _socket.sendBinaryMessage(build_ping());
        }
        break;
    case LivenessMonitor::Action::None:
        break;
    }
    if (const auto next = _liveness.next_poll_ms()) {
        // The monitor gives a point on _clock, and the timer needs a distance: a poll due at 5000
        // ms with the clock at 4200 ms waits 800 ms. One that is overdue runs at the next turn of
        // the event loop.
        _liveness_timer.start(static_cast<int>(std::max<qint64>(0, *next - _clock.elapsed())));
    }
}

// While leaving, a lost connection simply ends the membership, and so does a loss that the policy
// finds not worth winning back. Otherwise the reconnection loop says what comes next.
void ColyseusRoom::connection_lost(const RoomError& reason) {
    log_error(reason);
    if (_state == State::Leaving || !_reconnection.worth_winning_back(_joined_for.elapsed())) {
        enter(State::Left, reason);
        return;
    }
    follow(_reconnection.begin(_clock.elapsed()));
}

void ColyseusRoom::start_attempt() {
    if (_state == State::Away) {
        enter(State::Reconnecting);
    }
}

void ColyseusRoom::attempt_failed(const RoomError& error) {
    // A socket error, the disconnect and the time limit can all report the same failed attempt.
    // The first report moves the state on and the others stop here, so one failure is counted
    // once.
    if (!attempting(_state)) {
        return;
    }
    log_error(error);
    follow(_reconnection.attempt_failed(error, _clock.elapsed()));
}

// Carries out the loop's decision: an error means giving up with that reason, anything else means
// waiting in Away for the delay that enter() reads from the loop.
void ColyseusRoom::follow(const ReconnectionLoop::Next& next) {
    if (const auto* end = std::get_if<RoomError>(&next)) {
        enter(State::Left, *end);
    } else {
        enter(State::Away);
    }
}

void ColyseusRoom::finish_reconnect(const RootSnapshot* before) {
    // The queue is taken out before Joined is entered; from then on send() no longer queues but
    // sends directly.
    const std::deque<ReconnectionLoop::Message> queued = _reconnection.finish();
    enter(State::Joined);
    // What the player did while away goes first, in order.
    for (const ReconnectionLoop::Message& message : queued) {
        // Sending can raise an error, and its handler may leave or release the room; the rest of
        // the queue is then dropped.
        if (is_released() || _state != State::Joined) {
            return;
        }
        send_frame(message.type, message.payload);
    }
    if (is_released()) {
        return;
    }
    emit reconnected();
    const StateRecord* root = _decoder.root();
    if (before != nullptr && root != nullptr) {
        // The differences are one update, as a patch's changes are.
        const UpdateDelivery update(*this);
        // Only the state before and after is compared, so a field that changed and changed back
        // while away notifies nobody. Each handler may end the membership, hence the check on
        // every round.
        for (const auto& [key, change] : root_differences(*before, *root)) {
            if (is_released() || _state != State::Joined) {
                return;
            }
            if (has_field_handler(key)) {
                notify_field(key, change);
            }
        }
    }
    // Emitted even if no field differs, because the full state has replaced the tree.
    if (!is_released() && _state == State::Joined) {
        emit state_changed();
    }
}

} // namespace room
