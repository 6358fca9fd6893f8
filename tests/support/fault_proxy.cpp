/*
 * Relays TCP bytes between a client and a local server through queues, so that a test can hold,
 * delay or break the traffic. accept_pending makes a Link for each client, forward queues what
 * arrives with a due time, and pump writes what is due before schedule arms the one shared timer
 * for the earliest chunk left. A Link ends in pump once both directions are closed onward, or at
 * once in finish. Its memory is released later by drop_finished, from the event loop, because
 * socket handlers hold raw Link pointers.
 */
#include "fault_proxy.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace test_support {

FaultProxy::FaultProxy(quint16 target_port, QObject* parent)
    : QObject(parent), _target_port(target_port), _pump_timer(new QTimer(this)) {
    // Due times are milliseconds on this clock, so it has to run before the first chunk is queued.
    _clock.start();
    _pump_timer->setSingleShot(true);
    connect(_pump_timer, &QTimer::timeout, this, &FaultProxy::pump);
    connect(&_listener, &QTcpServer::newConnection, this, &FaultProxy::accept_pending);
}

FaultProxy::~FaultProxy() {
    // The sockets are children of the proxy (towards the server) and of the
    // listener (towards the client); none may call back while the proxy goes.
    QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>();
    sockets += _listener.findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets) {
        // Disconnecting comes before abort because abort can emit disconnected at once, which
        // would run the handlers during destruction.
        socket->disconnect(this);
        socket->abort();
    }
}

std::expected<void, QString> FaultProxy::listen() {
    // Port 0 lets the system pick a free port, so port() is meaningful only after this succeeds.
    if (!_listener.listen(QHostAddress::LocalHost, 0)) {
        return std::unexpected(_listener.errorString());
    }
    return {};
}

quint16 FaultProxy::port() const {
    return _listener.serverPort();
}

void FaultProxy::set_stalled(bool stalled) {
    _stalled = stalled;
    if (!stalled) {
        // No timer is armed during a stall, so the end of one has to restart the flow. Due times
        // are not shifted: if the stall ends at 1200, a chunk due at 1050 goes at once and one due
        // at 1230 waits 30 ms more.
        pump();
    }
}

qint64 FaultProxy::held_bytes() const {
    qint64 held = 0;
    for (const auto& link : _links) {
        for (const Direction* direction : {&link->to_server, &link->to_client}) {
            for (const Chunk& chunk : direction->queue) {
                held += chunk.bytes.size();
            }
        }
    }
    return held;
}

void FaultProxy::set_delay(std::chrono::milliseconds to_server,
                           std::chrono::milliseconds to_client) {
    // A new delay applies only to chunks that arrive later. Order still wins: with a chunk queued
    // for 1100, one arriving at 1010 under a delay of 0 waits behind it until 1100.
    _delay_to_server = to_server;
    _delay_to_client = to_client;
}

void FaultProxy::set_new_connections(NewConnections mode) {
    _mode = mode;
}

int FaultProxy::open_count() const {
    return static_cast<int>(std::count_if(_links.begin(), _links.end(),
                                          [](const auto& link) { return !link->finished; }));
}

void FaultProxy::cut() {
    for (auto& link : _links) {
        // finish only marks the link and leaves _links alone; removal waits for the requested
        // cleanup.
        finish(*link, true);
    }
    request_cleanup();
}

void FaultProxy::close_without_frame() {
    for (auto& link : _links) {
        finish(*link, false);
    }
    request_cleanup();
}

void FaultProxy::accept_pending() {
    while (QTcpSocket* client = _listener.nextPendingConnection()) {
        ++_accepted;
        // Each Link has its own allocation so that its address, captured by the lambdas below,
        // survives growth of the vector.
        auto owned = std::make_unique<Link>();
        Link* link = owned.get();
        link->client = client;
        _links.push_back(std::move(owned));
        emit connection_accepted();
        if (_mode == NewConnections::Refuse) {
            finish(*link, true);
            continue;
        }
        if (_mode == NewConnections::BlackHole) {
            // Read and forget whatever comes, so the client never waits on a
            // full send buffer, and answer nothing.
            connect(client, &QTcpSocket::readyRead, this, [client] { client->readAll(); });
            continue;
        }
        // The client may send before this socket is connected. Those bytes wait in to_server until
        // the connected handler sets the flag and pumps.
        link->server = new QTcpSocket(this);
        connect(link->server, &QTcpSocket::connected, this, [this, link] {
            link->server_connected = true;
            pump();
        });
        connect(client, &QTcpSocket::readyRead, this,
                [this, link] { forward(*link, link->client); });
        connect(link->server, &QTcpSocket::readyRead, this,
                [this, link] { forward(*link, link->server); });
        connect(client, &QTcpSocket::disconnected, this, [this, link] {
            // The last bytes are read before the source is marked closed; otherwise the close
            // could be passed on ahead of them.
            forward(*link, link->client);
            link->to_server.source_closed = true;
            pump();
        });
        connect(link->server, &QTcpSocket::disconnected, this, [this, link] {
            forward(*link, link->server);
            link->to_client.source_closed = true;
            pump();
        });
        connect(link->server, &QTcpSocket::errorOccurred, this,
                [this, link](QAbstractSocket::SocketError) {
                    // Qt also reports an ordinary remote close as an error, and the disconnected
                    // handler deals with that. Only a connection that was never made needs ending
                    // here.
                    if (!link->server_connected) {
                        // The server is gone: so is this connection.
                        finish(*link, true);
                        request_cleanup();
                    }
                });
        link->server->connectToHost(QHostAddress::LocalHost, _target_port);
    }
}

void FaultProxy::forward(Link& link, QTcpSocket* from) {
    if (link.finished) {
        return;
    }
    const QByteArray bytes = from->readAll();
    if (bytes.isEmpty()) {
        return;
    }
    const bool towards_server = from == link.client;
    const auto delay = towards_server ? _delay_to_server : _delay_to_client;
    Direction& direction = towards_server ? link.to_server : link.to_client;
    // With the clock at 1000 and a delay of 50 the chunk is due at 1050. With no delay it is due
    // now, and the pump below writes it straight away unless the proxy is stalled or older chunks
    // wait.
    direction.queue.push_back(Chunk{_clock.elapsed() + delay.count(), bytes});
    pump();
}

void FaultProxy::pump() {
    const qint64 now = _clock.elapsed();
    if (!_stalled) {
        for (auto& link : _links) {
            if (link->finished) {
                continue;
            }
            if (link->server_connected) {
                pump_direction(link->to_server, link->server, now, _bytes_to_server);
            }
            pump_direction(link->to_client, link->client, now, _bytes_to_client);
            // to_server can close onward only after the server connected, so link->server is not
            // null here. Both sockets may still be flushing, which is why they are left to close
            // by themselves.
            if (link->to_server.closed_onward && link->to_client.closed_onward) {
                link->finished = true;
                link->client->disconnect(this);
                link->server->disconnect(this);
                emit connection_closed();
            }
        }
    }
    request_cleanup();
    schedule();
}

void FaultProxy::pump_direction(Direction& direction, QTcpSocket* target, qint64 now,
                                qint64& counter) {
    while (!direction.queue.empty() && direction.queue.front().due_ms <= now) {
        counter += direction.queue.front().bytes.size();
        target->write(direction.queue.front().bytes);
        direction.queue.pop_front();
    }
    // The close waits for an empty queue, and closed_onward makes it happen once.
    // disconnectFromHost still sends data already written to the socket.
    if (direction.queue.empty() && direction.source_closed && !direction.closed_onward) {
        direction.closed_onward = true;
        target->disconnectFromHost();
    }
}

// Safe to call twice, since a finished link is skipped. Handlers are disconnected before abort so
// that its signals cannot re-enter the proxy, and chunks still queued are never written.
void FaultProxy::finish(Link& link, bool reset_client) {
    if (link.finished) {
        return;
    }
    link.finished = true;
    if (link.server != nullptr) {
        link.server->disconnect(this);
        link.server->abort();
    }
    link.client->disconnect(this);
    if (reset_client) {
        link.client->abort();
    } else {
        link.client->disconnectFromHost();
    }
    emit connection_closed();
}

void FaultProxy::schedule() {
    if (_stalled) {
        return;
    }
    // The maximum stands for "nothing waiting" and leaves the timer unarmed.
    qint64 next = std::numeric_limits<qint64>::max();
    for (const auto& link : _links) {
        if (link->finished) {
            continue;
        }
        for (const Direction* direction : {&link->to_server, &link->to_client}) {
            if (!direction->queue.empty()) {
                next = std::min(next, direction->queue.front().due_ms);
            }
        }
    }
    if (next == std::numeric_limits<qint64>::max()) {
        return;
    }
    // An overdue chunk would give a negative interval, such as 1050 - 1060 = -10, so it is raised
    // to 0. Starting a running timer replaces its earlier deadline.
    _pump_timer->start(static_cast<int>(std::max<qint64>(0, next - _clock.elapsed())));
}

void FaultProxy::request_cleanup() {
    // Links go from the event loop, never under a handler of their own sockets.
    if (!_cleanup_requested) {
        // The flag folds several requests into one pass of drop_finished.
        _cleanup_requested = true;
        QTimer::singleShot(0, this, &FaultProxy::drop_finished);
    }
}

void FaultProxy::drop_finished() {
    _cleanup_requested = false;
    for (auto it = _links.begin(); it != _links.end();) {
        Link& link = **it;
        if (!link.finished) {
            ++it;
            continue;
        }
        // A socket still closing in order is deleted once closed; deleting
        // it now would reset the connection instead.
        for (QTcpSocket* socket : {link.client, link.server}) {
            if (socket == nullptr) {
                continue;
            }
            if (socket->state() == QAbstractSocket::UnconnectedState) {
                socket->deleteLater();
            } else {
                // The socket itself is the context, so this connection depends on neither the Link
                // erased below nor the proxy's own handlers.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        }
        it = _links.erase(it);
    }
}

} // namespace test_support
