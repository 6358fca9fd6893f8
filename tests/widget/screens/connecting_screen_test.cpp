/*
 * Drives ConnectingScreen against a fake room client and checks the shared holder, the status
 * text, the back button and the emitted signals. open builds the screen, attaches the spies and
 * calls enter, which drops the old session and asks a new client for its rooms. A test then
 * answers that request with success or failure and settles the world so that the answer reaches
 * the screen. The holder receives the client only after a successful listing; until then, and
 * after a failure, it has none.
 */
#include "screen_fixture.h"

#include "fake_room.h"
#include "screens/connecting_screen.h"
#include "ui_connecting.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using screens::ConnectingScreen;
using screens_test::ScreenWorld;
using Op = test_support::FakeRoomClient::Operation;

class ConnectingScreenTest : public testing::Test {
protected:
    // Takes the address and client factory from world, so a test has to prepare world before
    // calling this.
    ConnectingScreen& open() {
        const screens::ScreenServices services = world.services();
        screen = std::make_unique<ConnectingScreen>(world.holder, services.server_url,
                                                    services.make_client);
        // The spies are attached before enter, because a signal emitted during enter would
        // otherwise go uncounted.
        connected = std::make_unique<QSignalSpy>(screen.get(), &ConnectingScreen::connected);
        back = std::make_unique<QSignalSpy>(screen.get(), &ConnectingScreen::back_pressed);
        screen->enter();
        return *screen;
    }
    [[nodiscard]] QString status() const { return screen->ui().StatusLabel->text(); }
    [[nodiscard]] bool back_shown() const {
        // The screen is never shown in these tests, so isVisible would be false for any child.
        // isVisibleTo asks whether the button would appear if the screen were shown.
        return screen->ui().BackBtn->isVisibleTo(screen.get());
    }

    // Declared first and so destroyed last: the screen is built on world.holder, and the spies
    // watch the screen.
    ScreenWorld world;
    std::unique_ptr<ConnectingScreen> screen;
    std::unique_ptr<QSignalSpy> connected;
    std::unique_ptr<QSignalSpy> back;
};

TEST_F(ConnectingScreenTest, ConnectingDropsTheOldSessionAndOffersNoControl) {
    world.holder.room = std::make_shared<test_support::FakeRoom>();
    // Copied before open, which clears the holder's client; the copy is needed to prove that the
    // new client is a different one.
    const auto old_client = world.holder.client;
    open();
    EXPECT_EQ(status(), QStringLiteral("正在连接到wss://game.test:2567"));
    EXPECT_FALSE(back_shown());
    EXPECT_EQ(world.holder.client, nullptr);
    EXPECT_FALSE(world.holder.has_room());
    EXPECT_EQ(world.clients_made, 1);
    EXPECT_EQ(world.last_client_url, QStringLiteral("wss://game.test:2567"));
    ASSERT_NE(world.next_client, nullptr);
    EXPECT_NE(world.next_client, old_client);
    ASSERT_EQ(world.next_client->count_of(Op::list_rooms), 1);
    EXPECT_EQ(world.next_client->last_of(Op::list_rooms).target, QStringLiteral("game"));
    // Escape does nothing while connecting.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(back->count(), 0);
}

TEST_F(ConnectingScreenTest, AnEmptyListingCountsAsConnected) {
    open();
    // No rooms on the server is still a valid answer: reaching it is what counts.
    ASSERT_TRUE(world.next_client->succeed_listing(world.next_client->last_of(Op::list_rooms), {}));
    ScreenWorld::settle();
    EXPECT_EQ(connected->count(), 1);
    // The client that made the listing is handed on, rather than another one being made.
    EXPECT_EQ(world.holder.client, world.next_client);
    EXPECT_FALSE(world.holder.has_room());
}

TEST_F(ConnectingScreenTest, AFailedListingShowsWhyAndTheWayBack) {
    open();
    const room::RoomError refused =
        room::make_error(room::ErrorCode::ServerUnreachable, QStringLiteral("Connection refused"));
    ASSERT_TRUE(world.next_client->fail(world.next_client->last_of(Op::list_rooms), refused));
    ScreenWorld::settle();
    // The player's sentence, never the library's English text.
    EXPECT_EQ(status(), QStringLiteral("连接失败: ") + room::player_sentence(refused));
    EXPECT_TRUE(back_shown());
    EXPECT_EQ(screen->ui().BackBtn->text(), QStringLiteral("返回菜单"));
    EXPECT_EQ(connected->count(), 0);
    EXPECT_EQ(world.holder.client, nullptr);
    screen->ui().BackBtn->click();
    EXPECT_EQ(back->count(), 1);
    // Escape and Enter both press it too.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    QTest::keyClick(screen.get(), Qt::Key_Return);
    // The spy's count adds up: one click, one Escape and one Return make three.
    EXPECT_EQ(back->count(), 3);
}

TEST_F(ConnectingScreenTest, AClientThatCannotBeMadeIsAFailure) {
    // Has to be set before open, since enter asks for the client at once. The failure shows
    // without settling, because no listing was ever started.
    world.client_error = QStringLiteral("服务器地址无效：x");
    open();
    EXPECT_EQ(status(), QStringLiteral("连接失败: 服务器地址无效：x"));
    EXPECT_TRUE(back_shown());
}

TEST_F(ConnectingScreenTest, ABuildWithoutRoomClientSaysSo) {
    // Built by hand because open would pass a working factory. The two spies stay null in this
    // test and must not be used.
    screen = std::make_unique<ConnectingScreen>(world.holder, QStringLiteral("wss://x"),
                                                screens::RoomClientFactory{});
    screen->enter();
    EXPECT_TRUE(status().startsWith(QStringLiteral("连接失败: ")));
    EXPECT_TRUE(status().contains(QStringLiteral("房间客户端")));
    EXPECT_TRUE(back_shown());
}

TEST_F(ConnectingScreenTest, AReleasedScreenIgnoresTheListing) {
    open();
    // The request is still pending in the fake when the screen is released, so the answer below
    // does arrive. It must neither emit connected nor put a client into the holder.
    screen->release();
    ASSERT_TRUE(world.next_client->succeed_listing(world.next_client->last_of(Op::list_rooms), {}));
    ScreenWorld::settle();
    EXPECT_EQ(connected->count(), 0);
    EXPECT_EQ(world.holder.client, nullptr);
}

} // namespace
