#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <chrono>
#include <deque>
#include <expected>
#include <memory>
#include <vector>

class QTcpSocket;
class QTimer;

namespace test_support {

// A loopback TCP proxy between a client under test and a server, which the
// test drives to play a bad network: it holds every byte (a stall), adds a
// delay each way, cuts every connection (reset), closes the client's side
// without any last word from the server (no WebSocket close frame), or
// accepts new connections and never answers them. It listens on 127.0.0.1
// only and forwards to 127.0.0.1:<target port>. TLS passes through
// untouched, so the client still checks the server's own certificate.
class FaultProxy : public QObject {
    Q_OBJECT
public:
    // What happens to a connection accepted from now on.
    enum class NewConnections {
        // Forwarded to the server.
        Forward,
        // Accepted and then left alone: no byte in either direction.
        BlackHole,
        // Accepted and closed at once.
        Refuse,
    };

    explicit FaultProxy(quint16 target_port, QObject* parent = nullptr);
    ~FaultProxy() override;

    // Starts listening on a free port of 127.0.0.1.
    [[nodiscard]] std::expected<void, QString> listen();
    [[nodiscard]] quint16 port() const;

    // While stalled, bytes in both directions are held; they all go on, in
    // order, when the stall ends. Connections stay open meanwhile.
    void set_stalled(bool stalled);
    // Every chunk is passed on this long after it arrived, in order.
    void set_delay(std::chrono::milliseconds to_server, std::chrono::milliseconds to_client);
    void set_new_connections(NewConnections mode);

    // Resets every open connection at both ends at once.
    void cut();
    // Ends every open connection: the client's side gets an orderly TCP close
    // with nothing more from the server, the server's side a reset.
    void close_without_frame();

    [[nodiscard]] int accepted_count() const { return _accepted; }
    [[nodiscard]] int open_count() const;
    // Bytes passed on towards the server and towards the client so far.
    [[nodiscard]] qint64 bytes_to_server() const { return _bytes_to_server; }
    [[nodiscard]] qint64 bytes_to_client() const { return _bytes_to_client; }
    // Bytes received and not yet passed on (stalled or delayed).
    [[nodiscard]] qint64 held_bytes() const;

signals:
    void connection_accepted();
    void connection_closed();

private:
    struct Chunk {
        qint64 due_ms;
        QByteArray bytes;
    };
    // One direction of one connection: what waits to be written, and whether
    // the far end has closed (the close follows the last held chunk).
    struct Direction {
        std::deque<Chunk> queue;
        bool source_closed = false;
        bool closed_onward = false;
    };
    struct Link {
        QTcpSocket* client = nullptr;
        QTcpSocket* server = nullptr;
        bool server_connected = false;
        Direction to_server;
        Direction to_client;
        bool finished = false;
    };

    void accept_pending();
    void forward(Link& link, QTcpSocket* from);
    void pump();
    void pump_direction(Direction& direction, QTcpSocket* target, qint64 now, qint64& counter);
    void finish(Link& link, bool reset_client);
    void schedule();
    void request_cleanup();
    void drop_finished();

    quint16 _target_port;
    QTcpServer _listener;
    std::vector<std::unique_ptr<Link>> _links;
    QElapsedTimer _clock;
    QTimer* _pump_timer;
    bool _stalled = false;
    std::chrono::milliseconds _delay_to_server{0};
    std::chrono::milliseconds _delay_to_client{0};
    NewConnections _mode = NewConnections::Forward;
    bool _cleanup_requested = false;
    int _accepted = 0;
    qint64 _bytes_to_server = 0;
    qint64 _bytes_to_client = 0;
};

} // namespace test_support
