/*
 * Clicks, keys and signals are fed to a real ScreenManager over a QStackedWidget, and the screen
 * it then shows is checked. The manager gets its services from a ScreenWorld, so connecting,
 * listing and joining go to a fake client whose waiting operations the test completes by hand.
 * Completions and the deletion of a replaced screen happen when posted events run, so a step that
 * depends on one of them needs settle() first. The rejoin offer on the title is tested with a
 * clock moved by hand and a ticket kept in a temporary folder.
 */
#include "screen_fixture.h"

#include "fake_room.h"
#include "recording_log.h"
#include "screens/about_screen.h"
#include "screens/connecting_screen.h"
#include "screens/guide_screen.h"
#include "screens/room_browser.h"
#include "screens/screen_manager.h"
#include "screens/settings_screen.h"
#include "screens/title_screen.h"
#include "ui_about.h"
#include "ui_guide.h"
#include "ui_lobby.h"
#include "ui_settings.h"
#include "ui_title.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using screens::Screen;
using screens::ScreenKind;
using screens::ScreenManager;
using screens_test::ScreenWorld;
using Op = test_support::FakeRoomClient::Operation;

// A stand-in match screen whose ways out the test triggers.
class StubMatchScreen final : public Screen {
    Q_OBJECT
public:
    using Screen::Screen;
signals:
    void leave_pressed();
    void ended();
};

// Each test starts on the title screen, with a client already in the holder and a factory that
// answers show_match() with a StubMatchScreen.
class ScreenManagerTest : public testing::Test {
protected:
    ScreenManagerTest() : manager(host, world.services()) {
        // Set before a test can reach a match, since a manager without a factory falls back to the
        // title. Counting the calls lets a test prove that no match was started.
        manager.set_match_screen_factory([this](ScreenManager& m) -> Screen* {
            auto* screen = new StubMatchScreen();
            connect_match(m, screen);
            ++matches_made;
            return screen;
        });
        manager.show_title();
    }

    // Both connections have the manager as receiver, so the screen is replaced from inside its own
    // emission. That is the situation the test of a screen ended from its own handler relies on.
    static void connect_match(ScreenManager& m, StubMatchScreen* screen) {
        QObject::connect(screen, &StubMatchScreen::leave_pressed, &m,
                         &ScreenManager::show_room_browser);
        QObject::connect(screen, &StubMatchScreen::ended, &m, &ScreenManager::show_title);
    }

    // T must be the type of the screen now showing, which is why tests assert current_kind() first
    // after a change. The reference lasts until that screen is replaced and settle() deletes it,
    // so callers fetch it again after moving on.
    template <typename T> T& current() {
        auto* screen = qobject_cast<T*>(manager.current_screen());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    // QPushButton::click() runs its slots before it returns, but completions and deferred
    // deletions are only posted. Settling here means the replaced screen is already gone when the
    // caller looks at the host.
    void click(QPushButton* button) {
        button->click();
        ScreenWorld::settle();
    }

    // Declared before the manager because services() hands out references and raw pointers into
    // it. Members are destroyed in reverse order, so the manager goes first, then the host, then
    // the world.
    ScreenWorld world;
    QStackedWidget host;
    ScreenManager manager;
    int matches_made = 0;
};

TEST_F(ScreenManagerTest, TitleButtonsLeadToTheirScreensAndBack) {
    const struct {
        // A pointer to member rather than a button: the title is built anew on each return, so the
        // button has to be looked up in the current one.
        QPushButton* Ui::Title::*button;
        ScreenKind kind;
    } cases[] = {{&Ui::Title::GuideBtn, ScreenKind::guide},
                 {&Ui::Title::SettingsBtn, ScreenKind::settings},
                 {&Ui::Title::AboutBtn, ScreenKind::about},
                 {&Ui::Title::EnterLobbyBtn, ScreenKind::connecting}};
    for (const auto& c : cases) {
        ASSERT_EQ(manager.current_kind(), ScreenKind::title);
        click(current<screens::TitleScreen>().ui().*c.button);
        EXPECT_EQ(manager.current_kind(), c.kind);
        // The stack holds just the current screen; the title that was left is not kept underneath.
        EXPECT_EQ(host.count(), 1);
        EXPECT_EQ(host.currentWidget(), manager.current_screen());
        switch (c.kind) {
        case ScreenKind::guide:
            click(current<screens::GuideScreen>().ui().BackBtn);
            break;
        case ScreenKind::settings:
            click(current<screens::SettingsScreen>().ui().CancelBtn);
            break;
        case ScreenKind::about:
            click(current<screens::AboutScreen>().ui().BackBtn);
            break;
        // The connecting screen is not left here, so its row must stay last. A row after it would
        // fail the title assertion at the top of the loop.
        default:
            break;
        }
    }
}

TEST_F(ScreenManagerTest, TheWholeWayToAMatchAndBack) {
    world.configure_nickname(QStringLiteral("小明"));
    click(current<screens::TitleScreen>().ui().EnterLobbyBtn);
    ASSERT_EQ(manager.current_kind(), ScreenKind::connecting);
    // Kept in a variable of its own, as the next connection replaces world.next_client.
    auto connection_client = world.next_client;
    ASSERT_TRUE(connection_client->succeed_listing(connection_client->last_of(Op::list_rooms), {}));
    ScreenWorld::settle();
    ASSERT_EQ(manager.current_kind(), ScreenKind::room_browser);
    // The connecting screen hands its client to the holder once the listing succeeds, in place of
    // the one the fixture put there.
    EXPECT_EQ(world.holder.client, connection_client);

    click(current<screens::RoomBrowser>().ui().CreateBtn);
    auto room = std::make_shared<test_support::FakeRoom>();
    ASSERT_TRUE(connection_client->succeed_join(connection_client->last_of(Op::create_room), room));
    ScreenWorld::settle();
    ASSERT_EQ(manager.current_kind(), ScreenKind::match);
    EXPECT_EQ(world.holder.room, room);

    // Leaving on purpose keeps the client and lists again with it.
    emit current<StubMatchScreen>().leave_pressed();
    ScreenWorld::settle();
    ASSERT_EQ(manager.current_kind(), ScreenKind::room_browser);
    // One listing came from the connecting screen, one from the first visit to the browser and one
    // from this return: 1 + 1 + 1 = 3.
    EXPECT_EQ(connection_client->count_of(Op::list_rooms), 3);

    click(current<screens::RoomBrowser>().ui().BackBtn);
    EXPECT_EQ(manager.current_kind(), ScreenKind::title);
    // Going back to the title does not drop the client from the holder.
    EXPECT_EQ(world.holder.client, connection_client);
}

// After a run that stopped unasked, the title menu offers the kept seat with
// the seconds it is still kept, and taking it goes straight back in.
class TitleRejoinTest : public ScreenManagerTest {
protected:
    // The title shown by the fixture's constructor was made before there was a ticket, so it has
    // to be shown again to read it.
    void show_title_with_ticket() {
        ASSERT_EQ(world.rejoin_ticket.keep("room7", "tok7"), settings::ConfigError::none);
        manager.show_title();
    }
    [[nodiscard]] bool offered() {
        const Ui::Title& ui = current<screens::TitleScreen>().ui();
        // The host is not shown in these tests, so isVisible() would be false for every widget.
        // isVisibleTo() asks whether the widget would appear if the title did.
        return ui.RejoinBox->isVisibleTo(&current<screens::TitleScreen>()) &&
               ui.RejoinBtn->isVisibleTo(&current<screens::TitleScreen>());
    }
    [[nodiscard]] QString offer_text() {
        return current<screens::TitleScreen>().ui().RejoinText->text();
    }
    // Moves the wall clock first and then steps one frame, in which the title reads it. The
    // frame's own length stays 1/60 s whatever ms is, so the countdown has to follow the clock and
    // not the sum of frame times.
    void frame_after_ms(std::int64_t ms) {
        world.now_ms += ms;
        world.frame_loop.advance(1.0 / 60.0);
    }
};

TEST_F(TitleRejoinTest, TheOfferCountsTheKeptSecondsDown) {
    show_title_with_ticket();
    ASSERT_TRUE(offered());
    EXPECT_EQ(current<screens::TitleScreen>().ui().RejoinBtn->text(), QStringLiteral("重新加入"));
    EXPECT_EQ(offer_text(), QStringLiteral("上次的对局还为你保留着座位：座位还保留 20 秒"));
    EXPECT_EQ(current<screens::TitleScreen>().ui().RejoinText->textFormat(), Qt::PlainText);
    // 20000 - 5500 leaves 14500 ms, and a started second counts as a whole one: 15.
    frame_after_ms(5'500);
    EXPECT_EQ(offer_text(), QStringLiteral("上次的对局还为你保留着座位：座位还保留 15 秒"));
    // 19900 ms have now passed, and the 100 ms left still read as 1 second.
    frame_after_ms(14'400);
    EXPECT_EQ(offer_text(), QStringLiteral("上次的对局还为你保留着座位：座位还保留 1 秒"));
    // Exactly 20000 ms: at zero the offer goes, and the ticket can no longer be loaded either.
    frame_after_ms(100);
    EXPECT_FALSE(offered()) << "the seat is no longer kept";
    EXPECT_FALSE(world.rejoin_ticket.load().has_value());
}

TEST_F(TitleRejoinTest, WithoutATicketNothingIsOffered) {
    manager.show_title();
    EXPECT_FALSE(offered());
}

TEST_F(TitleRejoinTest, TakingTheOfferConnectsAndRejoinsWithoutAskingFirst) {
    world.configure_nickname(QStringLiteral("小明"));
    show_title_with_ticket();
    click(current<screens::TitleScreen>().ui().RejoinBtn);
    ASSERT_EQ(manager.current_kind(), ScreenKind::connecting);
    auto connection_client = world.next_client;
    ASSERT_TRUE(connection_client->succeed_listing(connection_client->last_of(Op::list_rooms), {}));
    ScreenWorld::settle();
    ASSERT_EQ(manager.current_kind(), ScreenKind::room_browser);
    // Taking the offer is already the answer to the question, so the browser rejoins with the
    // ticket's room and does not check the seat first.
    EXPECT_EQ(connection_client->count_of(Op::check_seat_kept), 0);
    ASSERT_EQ(connection_client->count_of(Op::rejoin), 1);
    EXPECT_EQ(connection_client->last_of(Op::rejoin).target, QStringLiteral("room7"));
    auto room = std::make_shared<test_support::FakeRoom>();
    ASSERT_TRUE(connection_client->succeed_join(connection_client->last_of(Op::rejoin), room));
    ScreenWorld::settle();
    EXPECT_EQ(manager.current_kind(), ScreenKind::match);
    EXPECT_EQ(world.holder.room, room);

    // The lobby entered the usual way afterwards only asks about the seat.
    emit current<StubMatchScreen>().ended();
    ScreenWorld::settle();
    // Gives the lobby a seat to ask about. The title on show was made before this, which does not
    // matter as the offer is not used here.
    ASSERT_EQ(world.rejoin_ticket.keep("room7", "tok8"), settings::ConfigError::none);
    click(current<screens::TitleScreen>().ui().EnterLobbyBtn);
    // A second connection makes a second fake client, so its counts start at zero and the rejoin
    // above is not among them.
    auto next = world.next_client;
    ASSERT_TRUE(next->succeed_listing(next->last_of(Op::list_rooms), {}));
    ScreenWorld::settle();
    EXPECT_EQ(next->count_of(Op::rejoin), 0);
    EXPECT_EQ(next->count_of(Op::check_seat_kept), 1);
}

TEST_F(ScreenManagerTest, ATitleNoticeShowsOnceAsPlainTextAndGoesWhenThePlayerMovesOn) {
    // Looked up on each call, because every return to the title brings a new label.
    const auto notice = [this]() -> const QLabel& {
        return *current<screens::TitleScreen>().ui().Notice;
    };
    host.show();
    EXPECT_FALSE(notice().isVisibleTo(&host)) << "a title menu without news shows no line";
    // The tags are there on purpose: a QLabel left to detect the format would take them as markup,
    // while plain text shows them as written.
    const QString reason = QStringLiteral("<b>与服务器的连接已断开</b>");
    manager.set_title_notice(reason);
    EXPECT_EQ(manager.current_kind(), ScreenKind::title);
    // The title was already showing when the notice was set. Showing it once more must still bring
    // the notice and not count as moving on.
    manager.show_title();
    ScreenWorld::settle();
    EXPECT_TRUE(notice().isVisibleTo(&host));
    EXPECT_EQ(notice().text(), reason);
    EXPECT_EQ(notice().textFormat(), Qt::PlainText);

    click(current<screens::TitleScreen>().ui().GuideBtn);
    click(current<screens::GuideScreen>().ui().BackBtn);
    ASSERT_EQ(manager.current_kind(), ScreenKind::title);
    EXPECT_FALSE(notice().isVisibleTo(&host));
    EXPECT_EQ(notice().text(), QString());
}

TEST_F(ScreenManagerTest, SettingsThatCannotBeSavedAreNamedOnTheTitleMenu) {
    click(current<screens::TitleScreen>().ui().SettingsBtn);
    // A folder where the file should be: the save cannot write it.
    ASSERT_TRUE(QDir(world.data_dir.path()).mkpath(QStringLiteral("settings.cfg")));
    // The failure lines it logs are expected; they go to a sink of their own.
    const test_support::RecordingLog failure_lines;
    // The save fails, yet the screen leaves for the title and takes the reason along as a notice.
    click(current<screens::SettingsScreen>().ui().ConfirmBtn);
    ASSERT_EQ(manager.current_kind(), ScreenKind::title);
    host.show();
    const QLabel& notice = *current<screens::TitleScreen>().ui().Notice;
    EXPECT_TRUE(notice.isVisibleTo(&host));
    EXPECT_TRUE(notice.text().startsWith(QStringLiteral("设置未能保存：")))
        << notice.text().toStdString();

    // Cancel saves nothing and so has no failure to report, which leaves the old notice to be
    // cleared by moving on.
    click(current<screens::TitleScreen>().ui().SettingsBtn);
    click(current<screens::SettingsScreen>().ui().CancelBtn);
    EXPECT_FALSE(current<screens::TitleScreen>().ui().Notice->isVisibleTo(&host));
}

TEST_F(ScreenManagerTest, ARoomBrowserWithoutClientGoesStraightToTheTitle) {
    world.holder.client.reset();
    // The switch to the title happens while the browser is being shown, so one change of screen
    // starts inside another. Afterwards the host must hold the title alone.
    manager.show_room_browser();
    ScreenWorld::settle();
    EXPECT_EQ(manager.current_kind(), ScreenKind::title);
    EXPECT_EQ(host.count(), 1);
    EXPECT_NE(qobject_cast<screens::TitleScreen*>(host.currentWidget()), nullptr);
}

TEST_F(ScreenManagerTest, ThePreviousScreenGoesAfterTheCurrentEventWithWhatItOwns) {
    QPointer<Screen> title = manager.current_screen();
    // Parented to the title, so it stands for anything the screen owns. Both QPointers turn null
    // when their objects are deleted.
    QPointer<QObject> child = new QObject(title);
    manager.show_about();
    // Still alive until the event loop gets to it, but out of the host.
    ASSERT_FALSE(title.isNull());
    EXPECT_TRUE(title->is_released());
    EXPECT_EQ(host.indexOf(title), -1);
    ScreenWorld::settle();
    EXPECT_TRUE(title.isNull());
    EXPECT_TRUE(child.isNull());
}

TEST_F(ScreenManagerTest, AScreenEndedFromInsideItsOwnHandlerFinishesThatHandlerSafely) {
    manager.show_match();
    auto& match = current<StubMatchScreen>();
    QPointer<Screen> guard = &match;
    // Two ways out in one handler: the second comes from a released screen
    // and changes nothing.
    QObject::connect(&match, &StubMatchScreen::ended, &match,
                     [&match] { emit match.leave_pressed(); });
    // Slots run in the order they were connected: the manager's show_title first, which releases
    // the match screen, then the lambda above, which still uses it. Deleting the screen at once
    // would leave that lambda with a dangling reference.
    emit match.ended();
    EXPECT_EQ(manager.current_kind(), ScreenKind::title);
    ASSERT_FALSE(guard.isNull());
    ScreenWorld::settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(manager.current_kind(), ScreenKind::title);
}

// A create still waiting when the screen changes used to die with the screen,
// after the server may already have given the seat. It now runs to its end
// without any effect on the screens, and the room it joined is left.
TEST_F(ScreenManagerTest, ACreateStillWaitingWhenTheScreenChangesIsLeftOnceItJoins) {
    world.configure_nickname(QStringLiteral("小明"));
    // No connecting screen is needed, as the world's constructor already put world.client in the
    // holder.
    manager.show_room_browser();
    click(current<screens::RoomBrowser>().ui().CreateBtn);
    // Both operations are taken before leaving the browser; their result pointers show afterwards
    // which of them outlived it.
    const auto create = world.client->last_of(Op::create_room);
    const auto listing = world.client->last_of(Op::list_rooms);
    click(current<screens::RoomBrowser>().ui().BackBtn);
    ASSERT_EQ(manager.current_kind(), ScreenKind::title);
    // A listing dies with the screen; the create goes on.
    EXPECT_TRUE(listing.result.isNull());
    ASSERT_FALSE(create.result.isNull());
    auto room = room::Room::make<test_support::FakeRoom>();
    EXPECT_TRUE(world.client->succeed_join(create, room));
    ScreenWorld::settle();
    // The join succeeded on the server, so the seat must be given up, once, and the room must
    // reach neither the holder nor a match screen.
    EXPECT_EQ(room->leave_calls(), 1);
    EXPECT_FALSE(world.holder.has_room());
    EXPECT_EQ(manager.current_kind(), ScreenKind::title);
    EXPECT_EQ(matches_made, 0);
}

TEST_F(ScreenManagerTest, WithoutAMatchScreenTheTitleShows) {
    // A second manager on the same host, with no match factory set.
    ScreenManager bare(host, world.services());
    bare.show_match();
    EXPECT_EQ(bare.current_kind(), ScreenKind::title);
}

TEST_F(ScreenManagerTest, TheFirstControlTakesTheFocusAndEnterPressesTheDefault) {
    host.resize(1280, 720);
    host.show();
    // QApplication::focusWidget() is null without an active window, so the host is made active by
    // hand.
    QApplication::setActiveWindow(&host);
    auto& title = current<screens::TitleScreen>();
    EXPECT_EQ(QApplication::focusWidget(), title.ui().EnterLobbyBtn);
    // The arrow keys walk the menu; Enter presses the focused button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), title.ui().GuideBtn);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ScreenWorld::settle();
    ASSERT_EQ(manager.current_kind(), ScreenKind::guide);
    // Sent to whatever has the focus on the guide, so this also needs that screen to have given
    // the focus to one of its widgets.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ScreenWorld::settle();
    EXPECT_EQ(manager.current_kind(), ScreenKind::title);
}

} // namespace

#include "screen_manager_test.moc"
