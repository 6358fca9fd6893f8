// The test network's fault proxy on its own, between a loopback client and a
// loopback echo server: it forwards, holds bytes while stalled, delays them,
// cuts, closes without a last word and swallows connections.
#include "event_wait.h"
#include "fault_proxy.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

namespace test_support {
namespace {

// Upper limit for waits that should succeed; they end as soon as their condition holds.
constexpr int WAIT_MS = 5'000;

// Adds the default timeout. The qualified name finds the function declared directly in
// test_support before this one in the unnamed namespace, so the call does not recurse.
bool wait_until(const std::function<bool()>& done, int timeout_ms = WAIT_MS) {
    return test_support::wait_until(done, timeout_ms);
}

// Sends back whatever it receives.
class EchoServer {
public:
    EchoServer() {
        // Port 0 lets the system choose a free port, so parallel runs do not collide. Listening in
        // the constructor makes port() valid before the proxy is built from it.
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            // One newConnection signal may stand for several waiting connections, so all of them
            // are taken.
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                // The socket is also the context object, so the handler goes away together with
                // it.
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [socket] { socket->write(socket->readAll()); });
            }
        });
    }
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }

private:
    QTcpServer _server;
};

class FaultProxyTest : public testing::Test {
protected:
    // The client connects to the proxy's port, not the echo server's, so each byte has to pass the
    // proxy.
    void SetUp() override {
        ASSERT_TRUE(_proxy.listen().has_value());
        _client.connectToHost(QHostAddress::LocalHost, _proxy.port());
        ASSERT_TRUE(_client.waitForConnected(WAIT_MS));
    }

    // TCP may deliver the echo in pieces, so they are gathered until enough bytes are in. On a
    // timeout the shorter result is returned and the caller's comparison fails.
    QByteArray echo_of(const QByteArray& bytes) {
        _client.write(bytes);
        QByteArray received;
        wait_until([&] {
            received += _client.readAll();
            return received.size() >= bytes.size();
        });
        return received;
    }

    // Declared first because the proxy needs the echo server's port when it is built.
    EchoServer _echo;
    FaultProxy _proxy{_echo.port()};
    QTcpSocket _client;
};

TEST_F(FaultProxyTest, ForwardsBothWays) {
    EXPECT_EQ(echo_of("hello"), QByteArray("hello"));
    EXPECT_EQ(_proxy.bytes_to_server(), 5);
    EXPECT_EQ(_proxy.bytes_to_client(), 5);
    EXPECT_EQ(_proxy.open_count(), 1);
}

TEST_F(FaultProxyTest, HoldsEveryByteWhileStalledAndPassesThemOnInOrder) {
    // One byte there and back proves the path is open before the stall, and is the 1 that
    // bytes_to_server still shows during it.
    ASSERT_EQ(echo_of("a"), QByteArray("a"));
    _proxy.set_stalled(true);
    _client.write("one,");
    _client.write("two");
    // Bounded wait that must run out: nothing may come through a stall.
    EXPECT_FALSE(wait_until([&] { return _client.bytesAvailable() > 0; }, 300));
    EXPECT_EQ(_proxy.bytes_to_server(), 1);
    _proxy.set_stalled(false);
    QByteArray received;
    ASSERT_TRUE(wait_until([&] {
        received += _client.readAll();
        // "one," and "two" are 4 + 3 = 7 bytes.
        return received.size() >= 7;
    }));
    EXPECT_EQ(received, QByteArray("one,two"));
    EXPECT_EQ(_client.state(), QAbstractSocket::ConnectedState);
}

TEST_F(FaultProxyTest, HoldsADelayedChunkUntilItsTimeComes) {
    // A delay far longer than the test: the chunk is received and held.
    _proxy.set_delay(std::chrono::minutes(10), std::chrono::milliseconds(0));
    _client.write("later");
    // The held count tells a chunk the proxy has received and keeps from one that never reached
    // it.
    ASSERT_TRUE(wait_until([&] { return _proxy.held_bytes() == 5; }));
    EXPECT_EQ(_proxy.bytes_to_server(), 0);
}

TEST_F(FaultProxyTest, ADelayedEchoStillArrivesWholeAndInOrder) {
    _proxy.set_delay(std::chrono::milliseconds(20), std::chrono::milliseconds(20));
    _client.write("one,");
    _client.write("two,");
    _client.write("three");
    QByteArray received;
    ASSERT_TRUE(wait_until([&] {
        received += _client.readAll();
        // 4 + 4 + 5 = 13 bytes; the chunks may arrive merged, so only the joined text is compared.
        return received.size() >= 13;
    }));
    EXPECT_EQ(received, QByteArray("one,two,three"));
}

TEST_F(FaultProxyTest, CutResetsTheClient) {
    ASSERT_EQ(echo_of("a"), QByteArray("a"));
    // The spy has to be in place before the cut, or the error signal would be missed.
    QSignalSpy errors(&_client, &QTcpSocket::errorOccurred);
    _proxy.cut();
    ASSERT_TRUE(wait_until([&] { return _client.state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.first().first().value<QAbstractSocket::SocketError>(),
              QAbstractSocket::RemoteHostClosedError);
    EXPECT_EQ(_proxy.open_count(), 0);
}

TEST_F(FaultProxyTest, ClosesWithoutALastWord) {
    ASSERT_EQ(echo_of("a"), QByteArray("a"));
    _proxy.close_without_frame();
    ASSERT_TRUE(wait_until([&] { return _client.state() == QAbstractSocket::UnconnectedState; }));
    // The echoed "a" was already read, so anything found here would have been sent along with the
    // close.
    EXPECT_TRUE(_client.readAll().isEmpty());
    EXPECT_EQ(_proxy.open_count(), 0);
}

TEST(FaultProxyModes, ABlackHoleAcceptsAndNeverAnswersAndRefusingCloses) {
    EchoServer echo;
    FaultProxy proxy(echo.port());
    ASSERT_TRUE(proxy.listen().has_value());
    // Set before connecting, as the mode applies to connections that arrive later.
    proxy.set_new_connections(FaultProxy::NewConnections::BlackHole);
    QTcpSocket swallowed;
    swallowed.connectToHost(QHostAddress::LocalHost, proxy.port());
    ASSERT_TRUE(swallowed.waitForConnected(WAIT_MS));
    swallowed.write("anyone?");
    // This wait has to run out: silence on an open connection is the expected result.
    EXPECT_FALSE(wait_until([&] { return swallowed.bytesAvailable() > 0; }, 300));
    EXPECT_EQ(swallowed.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(proxy.bytes_to_server(), 0);

    proxy.set_new_connections(FaultProxy::NewConnections::Refuse);
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, proxy.port());
    // connectToHost() leaves the unconnected state at once, so this waits for the close and is not
    // met by the socket's initial state.
    ASSERT_TRUE(wait_until([&] { return refused.state() == QAbstractSocket::UnconnectedState; }));
    // The refused connection counts as accepted too: one swallowed plus one refused.
    EXPECT_EQ(proxy.accepted_count(), 2);
}

} // namespace
} // namespace test_support
