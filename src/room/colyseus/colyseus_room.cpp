#include "room/colyseus/colyseus_room.h"

#include "room/colyseus/host_name_check.h"
#include "room/colyseus/tls_configuration.h"

#include <QSslError>
#include <QSslSocket>
#include <QStringList>
#include <QTimer>

#include <type_traits>
#include <utility>

namespace room {
namespace {

std::span<const std::byte> as_bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::byte*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

} // namespace

ColyseusRoom::ColyseusRoom(const RecordType& expected_root, SeatReservation seat, QObject* parent)
    : Room(parent), _expected_root(expected_root), _seat(std::move(seat)) {
    _socket.setSslConfiguration(room_tls_configuration());
    _socket.setMaxAllowedIncomingFrameSize(static_cast<quint64>(MAX_INCOMING_BYTES));
    _socket.setMaxAllowedIncomingMessageSize(static_cast<quint64>(MAX_INCOMING_BYTES));
    connect(&_socket, &QWebSocket::connected, this, [this] {
        if (_phase == Phase::Connecting) {
            _phase = Phase::AwaitingJoinRoom;
        }
    });
    connect(&_socket, &QWebSocket::binaryMessageReceived, this, &ColyseusRoom::on_binary_message);
    connect(&_socket, &QWebSocket::textMessageReceived, this, [this](const QString&) {
        const DeliveryScope scope(*this);
        report_fault(make_error(ErrorCode::TextFrame, QStringLiteral("a text frame")));
    });
    connect(&_socket, &QWebSocket::disconnected, this, &ColyseusRoom::on_disconnected);
    connect(&_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &ColyseusRoom::on_socket_error);
    connect(&_socket, &QWebSocket::sslErrors, this, &ColyseusRoom::on_ssl_errors);

    _join_timer.setSingleShot(true);
    _join_timer.setInterval(JOIN_TIMEOUT_MS);
    connect(&_join_timer, &QTimer::timeout, this, [this] {
        const DeliveryScope scope(*this);
        finish_join(false, make_error(ErrorCode::JoinTimeout,
                                      QStringLiteral("no room state within the time limit")));
    });
    _leave_timer.setSingleShot(true);
    _leave_timer.setInterval(LEAVE_TIMEOUT_MS);
    // A server that does not close after LEAVE_ROOM: end the membership here.
    connect(&_leave_timer, &QTimer::timeout, this, [this] { _socket.abort(); });
}

ColyseusRoom::~ColyseusRoom() {
    // The socket goes with us; nothing it emits while closing may reach us.
    disconnect(&_socket, nullptr, this, nullptr);
}

void ColyseusRoom::open(const QUrl& socket_url) {
    if (_phase != Phase::Idle) {
        return;
    }
    _phase = Phase::Connecting;
    _join_timer.start();
    _socket.open(socket_url);
    check_alternative_names(socket_url.host());
}

void ColyseusRoom::check_alternative_names(const QString& host) {
    // QWebSocket tells nothing between the TLS handshake and its upgrade
    // request; its TLS socket does. The request is only queued when the
    // handshake completes, and an abort here drops it unsent.
    auto* tls = _socket.findChild<QSslSocket*>();
    if (tls == nullptr) {
        return;
    }
    connect(tls, &QSslSocket::encrypted, this, [this, tls, host] {
        if (!alternative_names_allow(tls->peerCertificate(), host)) {
            _tls_errors = host_not_named_text(host);
            tls->abort();
        }
    });
}

void ColyseusRoom::set_time_limits(int join_timeout_ms, int leave_timeout_ms) {
    _join_timer.setInterval(join_timeout_ms);
    _leave_timer.setInterval(leave_timeout_ms);
}

const StateRecord* ColyseusRoom::state() const {
    return _decoder.root();
}

void ColyseusRoom::send(const QString& type, const QVariantMap& payload) {
    if (_phase != Phase::Joined || _leave_requested) {
        return;
    }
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

void ColyseusRoom::leave() {
    if (_phase != Phase::Joined || _leave_requested) {
        return;
    }
    _leave_requested = true;
    _socket.sendBinaryMessage(build_leave_request());
    _leave_timer.start();
}

void ColyseusRoom::on_binary_message(const QByteArray& message) {
    if (_phase == Phase::Idle || _phase == Phase::Closed) {
        return;
    }
    const DeliveryScope scope(*this);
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
                if (_phase == Phase::Joined) {
                    deliver_message(frame.type, frame.payload);
                }
            } else if constexpr (std::is_same_v<Frame, ErrorFrame>) {
                handle_error_frame(frame);
            }
            // PING answers and codes we do not act on need nothing.
        },
        *parsed);
}

void ColyseusRoom::handle_join_room(const JoinRoomFrame& frame) {
    if (_phase == Phase::Joined) {
        // Only a reconnect brings another one; keep its token.
        _reconnection_token = frame.reconnection_token;
        return;
    }
    if (_phase != Phase::AwaitingJoinRoom) {
        report_fault(make_error(ErrorCode::OutOfOrder, QStringLiteral("JOIN_ROOM twice")));
        return;
    }
    if (frame.serializer != QLatin1String("schema")) {
        finish_join(false, make_error(ErrorCode::UnknownSerializer,
                                      QStringLiteral("serializer \"%1\"").arg(frame.serializer)));
        return;
    }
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
    _phase = Phase::AwaitingState;
    _socket.sendBinaryMessage(build_join_ack());
}

void ColyseusRoom::handle_state(const StateFrame& frame) {
    if (_phase != Phase::Joined && (_phase != Phase::AwaitingState || frame.is_patch)) {
        report_fault(
            make_error(ErrorCode::OutOfOrder, QStringLiteral("a state frame before the join")));
        return;
    }
    std::vector<RootFieldChange> changes;
    const auto applied = frame.is_patch ? _decoder.apply_patch(frame.body, &changes)
                                        : _decoder.apply_full_state(frame.body, &changes);
    if (_phase == Phase::AwaitingState) {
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
    notify_root_changes(_decoder.root_type() != nullptr ? *_decoder.root_type() : _expected_root,
                        changes);
    _decoder.collect_garbage();
    emit state_changed();
    if (!applied) {
        raise_error(applied.error());
    }
}

void ColyseusRoom::handle_error_frame(const ErrorFrame& frame) {
    if (_phase != Phase::Joined) {
        // The close that follows fails the join with it.
        _join_error = make_error(ErrorCode::JoinRefused, frame.message, frame.code);
        return;
    }
    raise_error(make_error(ErrorCode::ServerError, frame.message, frame.code));
}

void ColyseusRoom::report_fault(const RoomError& error) {
    if (_phase == Phase::Joined) {
        raise_error(error);
    } else if (_phase != Phase::Closed) {
        finish_join(false, error);
    }
}

void ColyseusRoom::on_ssl_errors(const QList<QSslError>& errors) {
    // Recorded for the failure text only: the handshake fails by itself.
    QStringList texts;
    for (const QSslError& error : errors) {
        texts.append(error.errorString());
    }
    _tls_errors = texts.join(QStringLiteral("; "));
}

void ColyseusRoom::on_socket_error(QAbstractSocket::SocketError /*error*/) {
    _socket_error = _socket.errorString();
    if (_phase == Phase::Joined || _phase == Phase::Closed) {
        // A lost connection ends the membership through disconnected().
        return;
    }
    // Let a close frame that is still on its way name the reason first.
    QTimer::singleShot(0, this, [this] {
        const DeliveryScope scope(*this);
        if (_phase != Phase::Joined && _phase != Phase::Closed) {
            finish_join(false, connection_failure());
        }
    });
}

void ColyseusRoom::on_disconnected() {
    const DeliveryScope scope(*this);
    if (_phase == Phase::Joined) {
        mark_left();
    } else if (_phase != Phase::Closed && _phase != Phase::Idle) {
        finish_join(false, connection_failure());
    }
}

RoomError ColyseusRoom::connection_failure() const {
    if (!_tls_errors.isEmpty()) {
        return make_error(ErrorCode::CertificateRejected, _tls_errors);
    }
    if (_join_error) {
        return *_join_error;
    }
    if (_phase != Phase::Connecting) {
        return make_error(ErrorCode::ConnectionClosed,
                          QStringLiteral("closed before the join: %1").arg(_socket.closeReason()),
                          static_cast<int>(_socket.closeCode()));
    }
    return make_error(ErrorCode::ServerUnreachable,
                      _socket_error.isEmpty() ? QStringLiteral("closed") : _socket_error);
}

void ColyseusRoom::finish_join(bool joined, const RoomError& error) {
    if (_phase == Phase::Joined || _phase == Phase::Closed) {
        return;
    }
    _join_timer.stop();
    if (joined) {
        _phase = Phase::Joined;
    } else {
        _phase = Phase::Closed;
        _socket.abort();
    }
    emit join_finished(joined, error);
}

void ColyseusRoom::mark_left() {
    if (_phase != Phase::Joined) {
        return;
    }
    _phase = Phase::Closed;
    _leave_timer.stop();
    emit left();
}

} // namespace room
