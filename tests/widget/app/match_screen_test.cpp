#include "layout_checks.h"
#include "screens/screen_fixture.h"

#include "app/look.h"
#include "app/main_window.h"
#include "app/match_screen.h"
#include "fake_room.h"
#include "map/game_map.h"
#include "match/match_controller.h"
#include "panel/game_ui.h"
#include "platform/clock.h"
#include "room/schemas/game_state.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using GS = room::schemas::GameStateFields;
using screens::ScreenKind;
using screens_test::ScreenWorld;
using test_support::FakeRoom;

const QString TYPED_NICKNAMES[] = {QStringLiteral("<b>粗体</b>"), QStringLiteral("<img src=x.png>"),
                                   QStringLiteral("a &amp; b")};

class MatchScreenTest : public testing::Test {
public:
    MatchScreenTest() : window(world.services(), app::MatchServices{clock}) {
        world.configure_nickname(QStringLiteral("小明"));
        window.resize(1280, 720);
        window.show();
    }

    // A room in its lobby with the player as host and three other seats
    // whose nicknames look like markup.
    std::shared_ptr<FakeRoom> lobby_room() {
        auto room = std::make_shared<FakeRoom>(QStringLiteral("session-me"));
        room->set_field(GS::phase, FakeRoom::text(QStringLiteral("lobby")));
        room->set_field(GS::roomDisplayName, FakeRoom::text(QStringLiteral("<b>周末局</b>")));
        room->set_field(GS::hostSessionId, FakeRoom::text(QStringLiteral("session-me")));
        room->set_field(GS::botCount, FakeRoom::number(3));
        room->add_seat(QStringLiteral("session-me"), QStringLiteral("小明"), false);
        int other = 0;
        for (const QString& nickname : TYPED_NICKNAMES) {
            ++other;
            room->add_seat(QStringLiteral("session-%1").arg(other), nickname, other == 1);
        }
        return room;
    }

    // Opens the match screen on the room as the room browser leaves it.
    app::MatchScreen& open(std::shared_ptr<FakeRoom> room) {
        world.holder.room = room;
        window.screens().show_match();
        ScreenWorld::settle();
        auto* screen = qobject_cast<app::MatchScreen*>(window.screens().current_screen());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    QPushButton* panel_button(app::MatchScreen& screen, const char* name) {
        auto* button = screen.game_ui().findChild<QPushButton*>(QLatin1String(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    ScreenWorld world;
    platform::ManualClock clock;
    app::MainWindow window;
};

TEST_F(MatchScreenTest, ComposesTheMapAndTheSidePanelAroundTheHeldRoom) {
    auto room = lobby_room();
    app::MatchScreen& screen = open(room);
    EXPECT_EQ(window.screens().current_kind(), ScreenKind::match);
    EXPECT_TRUE(screen.isAncestorOf(&screen.game_map()));
    EXPECT_TRUE(screen.isAncestorOf(&screen.game_ui()));
    EXPECT_GT(screen.game_map().width(), screen.game_ui().width());
    // The controller bound the room: it sent the nickname.
    ASSERT_EQ(room->sent_of_type(QStringLiteral("setNickname")).size(), 1);
    EXPECT_EQ(room->sent_of_type(QStringLiteral("setNickname")).first().payload.value("nickname"),
              QStringLiteral("小明"));
}

TEST_F(MatchScreenTest, NamesFromTheServerAndOtherPlayersShowAsTyped) {
    app::MatchScreen& screen = open(lobby_room());
    room::RoomHolder& holder = world.holder;
    ASSERT_TRUE(holder.has_room());
    QStringList typed(std::begin(TYPED_NICKNAMES), std::end(TYPED_NICKNAMES));
    typed.append(QStringLiteral("<b>周末局</b>"));
    for (const QString& text : typed) {
        int shown = 0;
        for (const QLabel* label : screen.findChildren<QLabel*>()) {
            if (label->text().contains(text)) {
                ++shown;
                EXPECT_EQ(label->textFormat(), Qt::PlainText)
                    << label->objectName().toStdString() << ": " << text.toStdString();
            }
        }
        EXPECT_GE(shown, 1) << text.toStdString() << " is not shown as typed";
    }
}

// Each way the controller ends the match, fired from inside the controller's
// own handlers, and where it leads. The screen goes after the event that
// ended it; later events of the room reach nothing.
struct ExitCase {
    const char* name;
    // Set up before the screen opens, for events during its first refresh.
    std::function<void(FakeRoom&)> prepare;
    std::function<void(MatchScreenTest&, app::MatchScreen&, FakeRoom&)> trigger;
    ScreenKind leads_to;
    bool keeps_client;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchScreenExits : public MatchScreenTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(MatchScreenExits, EndTheScreenFromInsideTheEventAndLeadOn) {
    const ExitCase& c = GetParam();
    auto room = lobby_room();
    const auto client = world.holder.client;
    if (c.prepare) {
        c.prepare(*room);
        world.holder.room = room;
        window.screens().show_match();
    } else {
        app::MatchScreen& screen = open(room);
        QPointer<app::MatchScreen> alive = &screen;
        c.trigger(*this, screen, *room);
        // Still alive until the event loop deletes it.
        EXPECT_FALSE(alive.isNull());
    }
    EXPECT_EQ(window.screens().current_kind(), c.leads_to);
    ScreenWorld::settle();
    EXPECT_EQ(window.screens().current_kind(), c.leads_to);
    EXPECT_EQ(window.findChildren<app::MatchScreen*>().size(), 0);
    EXPECT_FALSE(world.holder.has_room());
    EXPECT_EQ(world.holder.client != nullptr, c.keeps_client);
    if (c.keeps_client) {
        EXPECT_EQ(world.holder.client, client);
    }
    // The room lives on in the test; whatever it does now reaches nobody.
    room->set_send_hook({});
    room->set_leave_hook({});
    room->apply({QStringLiteral("phase:replace"), QStringLiteral("humanSlotInfos:change")});
    room->deliver(QStringLiteral("assign"), QVariantMap{{"entityId", "e1"}});
    room->raise_server_error(4000, QStringLiteral("late"));
    room->end_membership();
    for (int i = 0; i < 5; ++i) {
        world.frame_loop.advance(1.0 / 60.0);
    }
    ScreenWorld::settle();
    EXPECT_EQ(window.screens().current_kind(), c.leads_to);
}

INSTANTIATE_TEST_SUITE_P(
    App, MatchScreenExits,
    testing::Values(
        ExitCase{"room_error",
                 {},
                 [](MatchScreenTest&, app::MatchScreen&, FakeRoom& room) {
                     room.raise_server_error(4212, QStringLiteral("boom"));
                 },
                 ScreenKind::title,
                 false},
        ExitCase{"membership_ended_by_the_server",
                 {},
                 [](MatchScreenTest&, app::MatchScreen&, FakeRoom& room) { room.end_membership(); },
                 ScreenKind::title,
                 false},
        ExitCase{"player_leaves_and_the_room_ends_inside_leave",
                 {},
                 [](MatchScreenTest& test, app::MatchScreen& screen, FakeRoom& room) {
                     room.set_leave_hook([&room] { room.end_membership(); });
                     test.panel_button(screen, "LeaveBtn")->click();
                 },
                 ScreenKind::room_browser,
                 true},
        ExitCase{"result_overlay_leave",
                 {},
                 [](MatchScreenTest&, app::MatchScreen& screen, FakeRoom& room) {
                     room.set_leave_hook([&room] { room.end_membership(); });
                     emit screen.game_map().game_over_leave_pressed();
                 },
                 ScreenKind::room_browser,
                 true},
        ExitCase{"a_send_that_fails_at_once_inside_the_first_refresh",
                 [](FakeRoom& room) {
                     room.set_send_hook([&room](const QString& type) {
                         if (type == QLatin1String("setNickname")) {
                             room.raise_server_error(4002, QStringLiteral("send failed"));
                         }
                     });
                 },
                 {},
                 ScreenKind::title,
                 false},
        ExitCase{"a_send_that_fails_at_once_inside_a_later_refresh",
                 {},
                 [](MatchScreenTest&, app::MatchScreen&, FakeRoom& room) {
                     room.set_send_hook([&room](const QString& type) {
                         if (type == QLatin1String("setNickname")) {
                             room.raise_server_error(4002, QStringLiteral("send failed"));
                         }
                     });
                     // "assign" sends the nickname and refreshes.
                     room.deliver(QStringLiteral("assign"), QVariantMap{{"entityId", "e1"}});
                 },
                 ScreenKind::title,
                 false}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(MatchScreenTest, WithoutARoomTheConnectButtonLeadsToTheRoomBrowser) {
    world.holder.room.reset();
    window.screens().show_match();
    ScreenWorld::settle();
    auto* screen = qobject_cast<app::MatchScreen*>(window.screens().current_screen());
    ASSERT_NE(screen, nullptr);
    QPushButton* connect_button = panel_button(*screen, "BackToMenuBtn");
    ASSERT_TRUE(connect_button->isVisibleTo(screen));
    connect_button->click();
    ScreenWorld::settle();
    EXPECT_EQ(window.screens().current_kind(), ScreenKind::room_browser);
    EXPECT_EQ(window.findChildren<app::MatchScreen*>().size(), 0);
}

TEST_F(MatchScreenTest, PicturesOfTheLobby) {
    app::apply_look(*qApp);
    const QString dir = QStringLiteral(CLIENT_BINARY_DIR "/pictures");
    QDir().mkpath(dir);
    app::MatchScreen& screen = open(lobby_room());
    for (const QSize size : {QSize(1280, 720), QSize(960, 540)}) {
        window.resize(size);
        ScreenWorld::settle();
        QApplication::processEvents();
        world.frame_loop.advance(1.0 / 60.0);
        const QString file = QStringLiteral("%1/match-lobby-%2x%3.png")
                                 .arg(dir)
                                 .arg(size.width())
                                 .arg(size.height());
        EXPECT_TRUE(app_test::picture_of(window).save(file));
        const QStringList boxes = app_test::texts_with_missing_glyphs(screen);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
    }
    qApp->setStyleSheet(QString());
}

} // namespace
