/*
 * Tests the match screen inside a real main window, with a fake room in the server's place. A test
 * fills a room, hands it over through world.holder and shows the screen; then it changes fields
 * and names the patches, delivers messages or presses buttons, and reads the widgets, the current
 * screen kind and what the room recorded. Parameterised suites cover the ways out of a match, the
 * end of the rejoin ticket and the answers to the leave question. Timing matters throughout: a
 * screen that was left is deleted only in the event loop, which settle() runs, and frame work
 * happens only in frame_loop.advance().
 */
#include "layout_checks.h"
#include "screens/screen_fixture.h"

#include "app/leave_confirmation.h"
#include "app/look.h"
#include "app/main_window.h"
#include "app/match_screen.h"
#include "fake_room.h"
#include "look/palette.h"
#include "map/entity_node.h"
#include "map/game_map.h"
#include "match/match_controller.h"
#include "panel/connection_readout.h"
#include "panel/game_ui.h"
#include "placed_figures.h"
#include "platform/clock.h"
#include "recording_log.h"
#include "room/error/room_error.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_state.h"
#include "room/schemas/result_row.h"
#include "screens/settings_screen.h"
#include "screens/title_screen.h"
#include "ui_settings.h"
#include "ui_title.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using GS = room::schemas::GameStateFields;
using screens::ScreenKind;
using screens_test::ScreenWorld;
using test_support::FakeRoom;

// Each of these would look different as rich text: a bold tag, an image tag, and an entity that
// would shrink to a bare ampersand. lobby_room() seats them in this order.
const QString TYPED_NICKNAMES[] = {QStringLiteral("<b>粗体</b>"), QStringLiteral("<img src=x.png>"),
                                   QStringLiteral("a &amp; b")};

// The members are public because the case tables further down hold free lambdas, which reach
// panel_button() and window from outside the class.
class MatchScreenTest : public testing::Test {
public:
    MatchScreenTest() : window(world.services(), app::MatchServices{clock}) {
        // Set before any screen opens, so 小明 is the nickname the match is expected to send unless
        // a test changes it.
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
            // Counted up before use, so the seats are session-1, session-2 and session-3, and only
            // the first of them passes true as the last argument.
            ++other;
            room->add_seat(QStringLiteral("session-%1").arg(other), nickname, other == 1);
        }
        return room;
    }

    // Opens the match screen on the room as the room browser leaves it.
    app::MatchScreen& open(std::shared_ptr<FakeRoom> room) {
        // The holder shares the room with the test, so a test that keeps its own pointer can still
        // use the room after the screen has let go of it.
        world.holder.room = room;
        window.screens().show_match();
        ScreenWorld::settle();
        auto* screen = qobject_cast<app::MatchScreen*>(window.screens().current_screen());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    // Searches the whole side panel by object name. An unknown name fails the test with that name
    // in the message and returns null, so the names here must match those of the panel's widgets.
    QPushButton* panel_button(app::MatchScreen& screen, const char* name) {
        auto* button = screen.game_ui().findChild<QPushButton*>(QLatin1String(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    // The order of these members matters: the window is built from world and clock, and as members
    // are destroyed in reverse order, it goes while both still exist.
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

// The ready button the player presses is the one on the map's ready overlay.
TEST_F(MatchScreenTest, TheMapsReadyButtonSendsReady) {
    auto room = lobby_room();
    app::MatchScreen& screen = open(room);
    // Looked up under the map and not through panel_button(), which searches the side panel only.
    auto* button = screen.game_map().findChild<QPushButton*>(QStringLiteral("ReadyBtn"));
    ASSERT_NE(button, nullptr);
    button->click();
    // Counting after a frame covers a message sent by the click itself as well as one sent with
    // the next frame, and a repeat in that frame would make the count 2.
    world.frame_loop.advance(1.0 / 60.0);
    EXPECT_EQ(room->sent_of_type(QStringLiteral("ready")).size(), 1);
}

// A new nickname whose save fails is the one the match sends, also after the
// settings screen was opened again (which reads the file anew).
TEST_F(MatchScreenTest, ANicknameThatCouldNotBeSavedIsTheOneTheMatchSends) {
    // From here on each write reports cannot_write, so the new nickname can live on only in
    // memory.
    world.settings->set_file_writer(
        [](const QString&, const QByteArray&) { return settings::ConfigError::cannot_write; });
    window.screens().show_settings();
    auto* settings_screen =
        qobject_cast<screens::SettingsScreen*>(window.screens().current_screen());
    ASSERT_NE(settings_screen, nullptr);
    settings_screen->ui().NicknameEdit->setText(QStringLiteral("新名字"));
    // The failure lines it logs are expected; they go to a sink of their own.
    const test_support::RecordingLog failure_lines;
    settings_screen->ui().ConfirmBtn->click();
    ScreenWorld::settle();
    // The failed save does not hold the player back: confirming still leads to the title.
    ASSERT_EQ(window.screens().current_kind(), ScreenKind::title);

    window.screens().show_settings();
    settings_screen = qobject_cast<screens::SettingsScreen*>(window.screens().current_screen());
    ASSERT_NE(settings_screen, nullptr);
    EXPECT_EQ(settings_screen->ui().NicknameEdit->text(), QStringLiteral("新名字"));
    settings_screen->ui().CancelBtn->click();
    ScreenWorld::settle();

    auto room = lobby_room();
    open(room);
    ASSERT_EQ(room->sent_of_type(QStringLiteral("setNickname")).size(), 1);
    // The fixture configured 小明, so falling back to the stored nickname would show up here as the
    // wrong name.
    EXPECT_EQ(room->sent_of_type(QStringLiteral("setNickname")).first().payload.value("nickname"),
              QStringLiteral("新名字"));
}

TEST_F(MatchScreenTest, NamesFromTheServerAndOtherPlayersShowAsTyped) {
    app::MatchScreen& screen = open(lobby_room());
    room::RoomHolder& holder = world.holder;
    ASSERT_TRUE(holder.has_room());
    // The three nicknames and the room's display name are the texts lobby_room() fills with
    // markup.
    QStringList typed(std::begin(TYPED_NICKNAMES), std::end(TYPED_NICKNAMES));
    typed.append(QStringLiteral("<b>周末局</b>"));
    for (const QString& text : typed) {
        int shown = 0;
        for (const QLabel* label : screen.findChildren<QLabel*>()) {
            // A part of the label is enough, since a label may put other words around the name.
            if (label->text().contains(text)) {
                ++shown;
                // Qt's default format guesses from the text, so a label left on it would render
                // the tags instead of showing them.
                EXPECT_EQ(label->textFormat(), Qt::PlainText)
                    << label->objectName().toStdString() << ": " << text.toStdString();
            }
        }
        // Without this count the format check above would also pass when no label held the name at
        // all.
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
    // Runs on an open screen. It stays empty in a case that sets prepare, because the test then
    // never calls it.
    std::function<void(MatchScreenTest&, app::MatchScreen&, FakeRoom&)> trigger;
    ScreenKind leads_to;
    // Whether world.holder still has its client afterwards. In the table the cases that lead to
    // the room browser keep it, and those that lead to the title lose it.
    bool keeps_client;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchScreenExits : public MatchScreenTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(MatchScreenExits, EndTheScreenFromInsideTheEventAndLeadOn) {
    const ExitCase& c = GetParam();
    auto room = lobby_room();
    const auto client = world.holder.client;
    // A prepared case cannot go through open(), which expects a match screen to be current after
    // settling; here the match may end while show_match() is still running.
    if (c.prepare) {
        c.prepare(*room);
        world.holder.room = room;
        window.screens().show_match();
    } else {
        app::MatchScreen& screen = open(room);
        // A QPointer turns null when its object is deleted. The trigger runs inside handlers that
        // belong to the screen or its controller, so deleting the screen right there would pull
        // the object from under its own running code.
        QPointer<app::MatchScreen> alive = &screen;
        c.trigger(*this, screen, *room);
        // Still alive until the event loop deletes it.
        EXPECT_FALSE(alive.isNull());
    }
    // Asked both before and after settling: the change of screen happens at once, and the deletion
    // that follows must not lead anywhere else.
    EXPECT_EQ(window.screens().current_kind(), c.leads_to);
    ScreenWorld::settle();
    EXPECT_EQ(window.screens().current_kind(), c.leads_to);
    EXPECT_EQ(window.findChildren<app::MatchScreen*>().size(), 0);
    EXPECT_FALSE(world.holder.has_room());
    EXPECT_EQ(world.holder.client != nullptr, c.keeps_client);
    if (c.keeps_client) {
        // Not just any client will do: it must be the same object as before the match.
        EXPECT_EQ(world.holder.client, client);
    }
    // The room lives on in the test; whatever it does now reaches nobody.
    room->set_send_hook({});
    room->set_leave_hook({});
    room->apply({QStringLiteral("phase:replace"), QStringLiteral("humanSlotInfos:change")});
    room->deliver(QStringLiteral("assign"), QVariantMap{{"entityId", "e1"}});
    room->raise_server_error(4000, QStringLiteral("late"));
    room->end_membership();
    // A few frames give anything still tied to the frame loop the chance to act on the dead match.
    for (int i = 0; i < 5; ++i) {
        world.frame_loop.advance(1.0 / 60.0);
    }
    ScreenWorld::settle();
    EXPECT_EQ(window.screens().current_kind(), c.leads_to);
}

// The function at the end turns each case's name into the suffix of the test's name, so names must
// be unique and may hold only letters, digits and underscores.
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
                     // The membership ends while the leave call is still running, so the
                     // controller hears of the end in the middle of its own leaving. As the player
                     // asked to go, this must lead to the room browser and not to the title, where
                     // an unasked end leads.
                     room.set_leave_hook([&room] { room.end_membership(); });
                     test.panel_button(screen, "LeaveBtn")->click();
                 },
                 ScreenKind::room_browser,
                 true},
        ExitCase{"result_overlay_leave",
                 {},
                 [](MatchScreenTest&, app::MatchScreen& screen, FakeRoom& room) {
                     room.set_leave_hook([&room] { room.end_membership(); });
                     // The map's signal is emitted directly, so the case needs neither a finished
                     // match nor a visible result overlay.
                     emit screen.game_map().game_over_leave_pressed();
                 },
                 ScreenKind::room_browser,
                 true},
        ExitCase{"a_send_that_fails_at_once_inside_the_first_refresh",
                 [](FakeRoom& room) {
                     // In place before the screen opens, so the nickname sent on binding the room
                     // fails while the first refresh is still on the stack. Messages of other
                     // types pass untouched.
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
                     // Installed only once the screen is open: the first nickname has already gone
                     // through, and the one that follows "assign" is the one that fails.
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

// While the player is in the room its id and latest token are on disk for a
// rejoin after the program stopped unasked; each way the stay ends (or the
// match does) forgets them.
struct TicketCase {
    const char* name;
    // Ends the stay or the match and checks the current screen before anything settles. The test
    // itself then checks that the ticket is gone.
    std::function<void(MatchScreenTest&, app::MatchScreen&, FakeRoom&)> end;
};

void PrintTo(const TicketCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchScreenRejoinTicket : public MatchScreenTest,
                                public testing::WithParamInterface<TicketCase> {
protected:
    // Loads the ticket anew at each call, so it reports what is stored now. The word "room" picks
    // the room id, any other word the token; without a ticket the result is an empty string, which
    // matches none of the expected values.
    [[nodiscard]] QString kept(const char* what) const {
        const auto entry = world.rejoin_ticket.load();
        if (!entry) {
            return {};
        }
        return QLatin1String(what) == QLatin1String("room") ? entry->room_id
                                                            : entry->reconnection_token;
    }
};

TEST_P(MatchScreenRejoinTicket, KeepsTheRoomAndItsLatestTokenUntilTheStayEnds) {
    // Built by hand because the ticket needs a room id to compare with, and lobby_room() passes
    // only a session id.
    auto room = room::Room::make<FakeRoom>(QStringLiteral("session-me"), QStringLiteral("roomA"));
    room->set_field(GS::phase, FakeRoom::text(QStringLiteral("lobby")));
    room->set_field(GS::hostSessionId, FakeRoom::text(QStringLiteral("session-me")));
    room->add_seat(QStringLiteral("session-me"), QStringLiteral("小明"), false);
    room->set_reconnection_token(QStringLiteral("tokenOne"));
    // Nothing is stored beforehand, so a ticket found later must come from opening the screen.
    ASSERT_FALSE(world.rejoin_ticket.load().has_value());
    app::MatchScreen& screen = open(room);
    EXPECT_EQ(kept("room"), QStringLiteral("roomA"));
    EXPECT_EQ(kept("token"), QStringLiteral("tokenOne"));
    // Each reconnection hands out a new token, which replaces the old one
    // (the file is written at most once a second).
    room->set_reconnection_token(QStringLiteral("tokenTwo"));
    // 61 frames of 1/60 s make about 1.017 s, just past the one second between writes. Exactly 60
    // would rest on how the fractions round when they are added up.
    for (int i = 0; i < 61; ++i) {
        world.frame_loop.advance(1.0 / 60.0);
    }
    EXPECT_EQ(kept("token"), QStringLiteral("tokenTwo"));
    // The value is set first and the patch named afterwards, so whoever hears of the change
    // already reads the new phase.
    room->set_field(GS::phase, FakeRoom::text(QStringLiteral("playing")));
    room->apply({QStringLiteral("phase:replace")});
    EXPECT_EQ(kept("token"), QStringLiteral("tokenTwo")) << "kept through the match";

    GetParam().end(*this, screen, *room);
    ScreenWorld::settle();
    EXPECT_FALSE(world.rejoin_ticket.load().has_value());
    // An empty load alone would not prove that the file itself is gone.
    EXPECT_FALSE(QFileInfo::exists(world.rejoin_ticket.path()));
    room->set_send_hook({});
    room->set_leave_hook({});
}

INSTANTIATE_TEST_SUITE_P(
    App, MatchScreenRejoinTicket,
    testing::Values(
        TicketCase{"the_player_leaves",
                   [](MatchScreenTest& test, app::MatchScreen& screen, FakeRoom& room) {
                       room.set_leave_hook([&room] { room.end_membership(); });
                       test.panel_button(screen, "LeaveBtn")->click();
                       // In play, leaving asks first.
                       screen.leave_confirmation().leave_button().click();
                       // Read before settling, so the change of screen has to happen within the
                       // click.
                       EXPECT_EQ(test.window.screens().current_kind(), ScreenKind::room_browser);
                   }},
        TicketCase{"the_match_ends",
                   [](MatchScreenTest& test, app::MatchScreen&, FakeRoom& room) {
                       room.set_field(GS::phase, FakeRoom::text(QStringLiteral("finished")));
                       room.apply({QStringLiteral("phase:replace")});
                       EXPECT_EQ(test.window.screens().current_kind(), ScreenKind::match)
                           << "the result table shows; only the ticket goes";
                   }},
        TicketCase{"the_server_ends_the_membership",
                   [](MatchScreenTest& test, app::MatchScreen&, FakeRoom& room) {
                       // Unlike the leave case, this end carries a reason and comes without the
                       // player asking, so it leads to the title.
                       room.end_membership(room::make_error(room::ErrorCode::ConnectionClosed,
                                                            QStringLiteral("kicked"), 4321));
                       EXPECT_EQ(test.window.screens().current_kind(), ScreenKind::title);
                   }}),
    [](const testing::TestParamInfo<TicketCase>& info) { return std::string(info.param.name); });

// The membership ended without the player asking: the title menu says why,
// in the room service's own Chinese sentence, as plain text, until the
// player moves on. A room error and a leave asked for bring no such line.
TEST_F(MatchScreenTest, AMembershipLostUnaskedShowsItsReasonOnTheTitleMenu) {
    auto room = lobby_room();
    open(room);
    // The English detail is there to be looked for later: the notice must be made from
    // player_sentence() and must not let this text through.
    const room::RoomError reason = room::make_error(
        room::ErrorCode::ConnectionClosed, QStringLiteral("gave up after 15 attempts"), 1006);
    room->end_membership(reason);
    ScreenWorld::settle();
    ASSERT_EQ(window.screens().current_kind(), ScreenKind::title);
    auto* title = qobject_cast<screens::TitleScreen*>(window.screens().current_screen());
    ASSERT_NE(title, nullptr);
    const QLabel& notice = *title->ui().Notice;
    // isVisibleTo() asks whether the notice would show whenever the window does, so the answer
    // does not depend on the state of the window itself.
    EXPECT_TRUE(notice.isVisibleTo(&window));
    EXPECT_EQ(notice.text(), QStringLiteral("已退出房间：%1").arg(room::player_sentence(reason)));
    // The comparison above builds its expected text from the same function, so an empty sentence
    // would pass there; this line rules that out.
    EXPECT_FALSE(room::player_sentence(reason).isEmpty());
    EXPECT_FALSE(notice.text().contains(QStringLiteral("gave up"))) << "no English detail";
    EXPECT_EQ(notice.textFormat(), Qt::PlainText);
    EXPECT_TRUE(app_test::texts_with_missing_glyphs(*title).isEmpty());

    // Going to another screen is what clears the notice; the title is then shown again to see that
    // it does not come back.
    title->ui().AboutBtn->click();
    ScreenWorld::settle();
    window.screens().show_title();
    ScreenWorld::settle();
    title = qobject_cast<screens::TitleScreen*>(window.screens().current_screen());
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->ui().Notice->isVisibleTo(&window)) << "gone once the player moved on";
}

// Calls end_membership() with no error at all. The expected text is written out in full here, as
// there is no reason from which to build it.
TEST_F(MatchScreenTest, AnEndWithoutAReasonStillSaysTheConnectionEnded) {
    auto room = lobby_room();
    open(room);
    room->end_membership();
    ScreenWorld::settle();
    auto* title = qobject_cast<screens::TitleScreen*>(window.screens().current_screen());
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->ui().Notice->isVisibleTo(&window));
    EXPECT_EQ(title->ui().Notice->text(), QStringLiteral("已退出房间：与服务器的连接已断开"));
}

TEST_F(MatchScreenTest, ARoomErrorAndALeaveAskedForBringNoTitleNotice) {
    auto room = lobby_room();
    open(room);
    room->raise_server_error(4212, QStringLiteral("boom"));
    ScreenWorld::settle();
    auto* title = qobject_cast<screens::TitleScreen*>(window.screens().current_screen());
    ASSERT_NE(title, nullptr);
    // A room error leads to the same title screen as a lost membership, so only the notice tells
    // the two apart.
    EXPECT_FALSE(title->ui().Notice->isVisibleTo(&window));

    // The room error took the client out of the holder, so it is put back before the second match
    // opens.
    world.holder.client = world.client;
    auto second = lobby_room();
    app::MatchScreen& screen = open(second);
    second->set_leave_hook([&second] { second->end_membership(); });
    panel_button(screen, "LeaveBtn")->click();
    ScreenWorld::settle();
    ASSERT_EQ(window.screens().current_kind(), ScreenKind::room_browser);
    window.screens().show_title();
    ScreenWorld::settle();
    title = qobject_cast<screens::TitleScreen*>(window.screens().current_screen());
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->ui().Notice->isVisibleTo(&window));
    // The hook captures the local pointer by reference, so it must be gone before that variable
    // is.
    second->set_leave_hook({});
}

TEST_F(MatchScreenTest, WithoutARoomTheConnectButtonLeadsToTheRoomBrowser) {
    // Makes sure that the screen opens with nothing to bind.
    world.holder.room.reset();
    window.screens().show_match();
    ScreenWorld::settle();
    auto* screen = qobject_cast<app::MatchScreen*>(window.screens().current_screen());
    ASSERT_NE(screen, nullptr);
    // Whatever its object name suggests, this button leads to the room browser here, as the check
    // below shows.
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
    // Both sizes have the same 16:9 shape; the smaller one leaves three quarters of the width and
    // height for the same texts.
    for (const QSize size : {QSize(1280, 720), QSize(960, 540)}) {
        window.resize(size);
        ScreenWorld::settle();
        QApplication::processEvents();
        // One frame lets the parts driven by the frame loop catch up with the new size before the
        // picture is taken.
        world.frame_loop.advance(1.0 / 60.0);
        const QString file = QStringLiteral("%1/match-lobby-%2x%3.png")
                                 .arg(dir)
                                 .arg(size.width())
                                 .arg(size.height());
        // The picture is not compared with anything: the test fails only if it cannot be saved.
        // The automatic check of its content is the one for missing glyphs.
        EXPECT_TRUE(app_test::picture_of(window).save(file));
        const QStringList boxes = app_test::texts_with_missing_glyphs(screen);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
    }
    // The style sheet belongs to the application, so left in place it would also change the
    // widgets of tests that run later in the same process.
    qApp->setStyleSheet(QString());
}

// In play, with the latency readout, and while the room wins back a lost
// connection: what the side panel shows must fit at both window sizes.
TEST_F(MatchScreenTest, PicturesOfPlayWithTheLatencyReadoutAndWhileReconnecting) {
    app::apply_look(*qApp);
    const QString dir = QStringLiteral(CLIENT_BINARY_DIR "/pictures");
    QDir().mkpath(dir);
    auto room = lobby_room();
    app::MatchScreen& screen = open(room);
    app_test::set_play_fields(*room);
    app_test::place_figures(*room,
                            {{"me", "3", 200, 180},
                             {"e2", "7", 260, 150},
                             {"e3", "12", 420, 240},
                             {"e4", "5", 520, 90}},
                            "me");
    // The steps run in this order on one and the same screen, each once before both window sizes.
    // The checks after the loop therefore see the second state: a latency of 186 ms and the third
    // attempt to reconnect.
    const struct {
        const char* name;
        std::function<void()> step;
    } states[] = {{"match-latency", [&] { emit room->latency_changed(23); }},
                  {"match-reconnecting", [&] {
                       emit room->latency_changed(186);
                       emit room->reconnecting(3);
                   }}};
    for (const auto& state : states) {
        state.step();
        for (const QSize size : {QSize(1280, 720), QSize(960, 540)}) {
            window.resize(size);
            ScreenWorld::settle();
            QApplication::processEvents();
            // The markers glide to their places after a resize.
            for (int frame = 0; frame < 30; ++frame) {
                // Thirty frames make half a second of game time.
                world.frame_loop.advance(1.0 / 60.0);
            }
            const QString file = QStringLiteral("%1/%2-%3x%4.png")
                                     .arg(dir, QLatin1String(state.name))
                                     .arg(size.width())
                                     .arg(size.height());
            EXPECT_TRUE(app_test::picture_of(window).save(file));
            const QStringList boxes = app_test::texts_with_missing_glyphs(screen);
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
            // Only the side panel is checked for cut texts, since this is where the readout and
            // the reconnecting line have to fit.
            const QStringList cut = app_test::cut_off_widgets(screen.game_ui());
            EXPECT_TRUE(cut.isEmpty())
                << state.name << ": " << cut.join(QStringLiteral("; ")).toStdString();
        }
    }
    // Gathers the texts of the labels that would show, so a hidden label with the right words
    // cannot satisfy the check. The whole list also goes into the failure message.
    const QStringList shown = [&] {
        QStringList texts;
        for (const QLabel* label : screen.game_ui().findChildren<QLabel*>()) {
            if (label->isVisibleTo(&screen)) {
                texts << label->text();
            }
        }
        return texts;
    }();
    // The list is searched for a whole entry, so a label must hold exactly this text; the 3 in it
    // is the number given to reconnecting().
    EXPECT_TRUE(shown.contains(QStringLiteral("重新连接中…（第3次）")))
        << shown.join(QStringLiteral(" | ")).toStdString();
    // The program's look keeps the readout's band colour (186 ms is fair).
    const auto* latency = screen.game_ui().findChild<QLabel*>(QStringLiteral("LatencyLabel"));
    ASSERT_NE(latency, nullptr);
    // Compared as rgba() values, because QColor's own comparison also looks at the colour model
    // and can call the same colour different.
    EXPECT_EQ(latency->palette().color(QPalette::WindowText).rgba(),
              look::side_panel::LATENCY_FAIR.rgba());
    qApp->setStyleSheet(QString());
}

// Leaving a running match, by the side panel's button or by closing the
// window, asks once with staying focused; each answer does what it says.
enum class LeaveWay { panel_button, window_close };
// Two of these answers mean staying: stay_button presses Space on the focused button, and escape
// presses the Escape key there.
enum class Answer { stay_button, escape, leave };

struct LeaveCase {
    const char* name;
    LeaveWay way;
    Answer answer;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

// A match screen whose room is in play, with the player's own figure.
class InPlay : public MatchScreenTest {
protected:
    // Opens the screen on a lobby first and then moves the room into play, so the screen meets the
    // start of the match as a change. The figure is added before "assign" names it as the player's
    // own.
    app::MatchScreen& open_in_play() {
        auto room = lobby_room();
        _room = room;
        app::MatchScreen& screen = open(room);
        room->set_field(GS::phase, FakeRoom::text(QStringLiteral("playing")));
        room->set_entity_field(QStringLiteral("me"), room::schemas::GameStateEntityFields::x,
                               FakeRoom::number(100));
        room->apply({QStringLiteral("phase:replace"), QStringLiteral("entities:add")});
        room->deliver(QStringLiteral("assign"), QVariantMap{{"entityId", "me"}});
        return screen;
    }

    // Both ways only ask to leave. A close event can be refused, so after window.close() the
    // window may well still be visible.
    void request(app::MatchScreen& screen, LeaveWay way) {
        if (way == LeaveWay::panel_button) {
            panel_button(screen, "LeaveBtn")->click();
        } else {
            window.close();
        }
    }

    // Kept by the fixture so that a test can count the leave calls even after the screen has gone
    // and the holder has dropped the room.
    std::shared_ptr<FakeRoom> _room;
};

class LeavingARunningMatch : public InPlay, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingARunningMatch, AsksOnceWithStayingFocusedAndDoesWhatTheAnswerSays) {
    const LeaveCase& c = GetParam();
    app::MatchScreen& screen = open_in_play();
    app::LeaveConfirmation& question = screen.leave_confirmation();
    // The whole test rests on this: were leaving free, no question would come up and the screen
    // would go at once.
    ASSERT_TRUE(screen.controller().leaving_forfeits());
    EXPECT_FALSE(question.is_asking());
    EXPECT_TRUE(window.is_match_in_play());

    request(screen, c.way);
    EXPECT_TRUE(question.is_asking());
    // A gamepad answers the question as it drives a menu.
    EXPECT_FALSE(window.is_match_in_play());
    EXPECT_EQ(question.question().text(), QStringLiteral("对局进行中，离开将判负。确定离开吗？"));
    // With the focus on staying, a key pressed without thought keeps the player in the match.
    EXPECT_EQ(window.focusWidget(), &question.stay_button());
    // The question spans the whole screen, so the map and the panel under it are covered while it
    // waits.
    EXPECT_TRUE(question.geometry().contains(screen.rect()));
    // Nothing has happened yet, and asking again asks no second time.
    EXPECT_EQ(_room->leave_calls(), 0);
    EXPECT_TRUE(window.isVisible());
    // The second request goes the same way as the first. It must neither stack another question on
    // top nor move the focus off staying.
    request(screen, c.way);
    EXPECT_EQ(screen.findChildren<app::LeaveConfirmation*>().size(), 1);
    EXPECT_EQ(window.focusWidget(), &question.stay_button());

    // Guards the question for the checks after settling, when the answer to leave has deleted it
    // together with the screen.
    const QPointer<app::LeaveConfirmation> asked = &question;
    switch (c.answer) {
    case Answer::stay_button:
        QTest::keyClick(&question.stay_button(), Qt::Key_Space);
        break;
    case Answer::escape:
        QTest::keyClick(&question.stay_button(), Qt::Key_Escape);
        break;
    case Answer::leave:
        question.leave_button().click();
        break;
    }
    // Answered, the question is gone (with the screen, once it is left).
    EXPECT_FALSE(question.is_asking());
    // From here on only the guarded pointer may be used, because after the answer to leave the
    // plain references point to deleted widgets.
    ScreenWorld::settle();
    EXPECT_TRUE(asked.isNull() || !asked->is_asking());
    const bool leaves = c.answer == Answer::leave;
    if (c.way == LeaveWay::panel_button) {
        // The count is exact, so an answer that left the room twice would fail as well.
        EXPECT_EQ(_room->leave_calls(), leaves ? 1 : 0);
        EXPECT_TRUE(window.isVisible());
    } else {
        // The close that raised the question was refused, so the window disappears only when the
        // answer itself closes it.
        EXPECT_EQ(window.isVisible(), !leaves);
    }
    if (!leaves) {
        EXPECT_EQ(window.screens().current_kind(), ScreenKind::match);
    }
}

// Two ways of leaving with three answers each give all six combinations.
INSTANTIATE_TEST_SUITE_P(
    App, LeavingARunningMatch,
    testing::Values(LeaveCase{"button_then_stay", LeaveWay::panel_button, Answer::stay_button},
                    LeaveCase{"button_then_escape", LeaveWay::panel_button, Answer::escape},
                    LeaveCase{"button_then_leave", LeaveWay::panel_button, Answer::leave},
                    LeaveCase{"close_then_stay", LeaveWay::window_close, Answer::stay_button},
                    LeaveCase{"close_then_escape", LeaveWay::window_close, Answer::escape},
                    LeaveCase{"close_then_leave", LeaveWay::window_close, Answer::leave}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// Where leaving costs nothing, it happens at once.
struct FreeLeaveCase {
    const char* name;
    // Takes a room that is in play to a state where leaving forfeits nothing; the test confirms
    // this with leaving_forfeits() before it presses anything.
    std::function<void(FakeRoom&)> reach;
};

void PrintTo(const FreeLeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LeavingWithoutAQuestion : public InPlay, public testing::WithParamInterface<FreeLeaveCase> {};

TEST_P(LeavingWithoutAQuestion, TheButtonLeavesAndTheWindowClosesAtOnce) {
    app::MatchScreen& screen = open_in_play();
    GetParam().reach(*_room);
    EXPECT_FALSE(screen.controller().leaving_forfeits());
    _room->set_leave_hook({});
    panel_button(screen, "LeaveBtn")->click();
    // The screen can still be asked here, as it is deleted only in the event loop and nothing
    // settles between the click and this line.
    EXPECT_FALSE(screen.leave_confirmation().is_asking());
    EXPECT_EQ(_room->leave_calls(), 1);
    window.close();
    EXPECT_FALSE(screen.leave_confirmation().is_asking());
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    App, LeavingWithoutAQuestion,
    testing::Values(FreeLeaveCase{"in_the_lobby",
                                  [](FakeRoom& room) {
                                      room.set_field(GS::phase,
                                                     FakeRoom::text(QStringLiteral("lobby")));
                                      room.apply({QStringLiteral("phase:replace")});
                                  }},
                    FreeLeaveCase{"at_the_result_table",
                                  [](FakeRoom& room) {
                                      room.set_field(GS::phase,
                                                     FakeRoom::text(QStringLiteral("finished")));
                                      room.apply({QStringLiteral("phase:replace")});
                                  }},
                    FreeLeaveCase{"once_put_out",
                                  [](FakeRoom& room) {
                                      // Here the phase stays "playing": being put out is enough to
                                      // make leaving free, although the match goes on for the
                                      // others.
                                      room.deliver(QStringLiteral("eliminated"),
                                                   QVariantMap{{QStringLiteral("message"),
                                                                QStringLiteral("出局")}});
                                  }}),
    [](const testing::TestParamInfo<FreeLeaveCase>& info) { return std::string(info.param.name); });

TEST_F(InPlay, PicturesOfTheLeaveQuestion) {
    app::apply_look(*qApp);
    app::MatchScreen& screen = open_in_play();
    panel_button(screen, "LeaveBtn")->click();
    // The question stays open while the window changes size, so this also shows that it follows
    // the resize and still covers the screen.
    for (const QSize size : {QSize(1280, 720), QSize(960, 540)}) {
        window.resize(size);
        ScreenWorld::settle();
        QApplication::processEvents();
        const QString file =
            QStringLiteral(CLIENT_BINARY_DIR "/pictures/match-leave-question-%1x%2.png")
                .arg(size.width())
                .arg(size.height());
        // Creates the folder here too, so the test does not depend on another picture test having
        // run first.
        QDir().mkpath(QFileInfo(file).path());
        EXPECT_TRUE(app_test::picture_of(window).save(file));
        EXPECT_TRUE(screen.leave_confirmation().geometry().contains(screen.rect()));
        const QStringList cut = app_test::cut_off_widgets(screen.leave_confirmation());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
        const QStringList boxes = app_test::texts_with_missing_glyphs(screen.leave_confirmation());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
    }
    qApp->setStyleSheet(QString());
}

// The match ends with the player out in the same patch: behind the result
// table the map and the side panel show who is out, the player included.
TEST_F(MatchScreenTest, PictureOfTheResultTableWithTheFiguresOut) {
    using RF = room::schemas::ResultRowFields;
    app::apply_look(*qApp);
    auto room = lobby_room();
    app::MatchScreen& screen = open(room);
    room->set_field(GS::phase, FakeRoom::text(QStringLiteral("playing")));
    room->set_field(GS::countdownRemainingSec, FakeRoom::number(0));
    app_test::place_figures(
        *room, {{"me", "3", 150, 300}, {"e2", "7", 500, 300}, {"e3", "12", 560, 60}}, "me");

    // Both removals, the end of the match and the result rows are put in place before the single
    // apply() below, so the screen learns of them together and never sees the player out in a
    // running match.
    room->remove_entity(QStringLiteral("me"));
    room->remove_entity(QStringLiteral("e3"));
    room->set_field(GS::phase, FakeRoom::text(QStringLiteral("finished")));
    room->set_field(GS::winnerEntityId, FakeRoom::text(QStringLiteral("e2")));
    // The winner e2 comes first, then the others by falling survival time. Nicknames and outcomes
    // hold Chinese text and are read as UTF-8; ids and numbers are plain ASCII, for which Latin-1
    // is enough.
    const struct {
        const char* id;
        const char* number;
        const char* nickname;
        double survival;
        const char* outcome;
    } rows[] = {{"e2", "7", "小红", 95.0, "胜利"},
                {"me", "3", "小明", 80.5, "出局"},
                {"e3", "12", "阿明", 41.0, "出局"}};
    for (const auto& r : rows) {
        room::StateRecord& row = room->add_result_row();
        row.slot(RF::publicNumber) = FakeRoom::text(QLatin1String(r.number));
        row.slot(RF::nickname) = FakeRoom::text(QString::fromUtf8(r.nickname));
        row.slot(RF::survivalSec) = FakeRoom::number(r.survival);
        row.slot(RF::outcome) = FakeRoom::text(QString::fromUtf8(r.outcome));
        row.slot(RF::entityId) = FakeRoom::text(QLatin1String(r.id));
    }
    // One patch names both changes, so handling the removed figures must not depend on the match
    // still being in play.
    room->apply({QStringLiteral("phase:replace"), QStringLiteral("entities:remove")});
    ScreenWorld::settle();
    QApplication::processEvents();
    world.frame_loop.advance(1.0 / 60.0);
    EXPECT_TRUE(app_test::picture_of(window).save(
        QStringLiteral(CLIENT_BINARY_DIR "/pictures/match-result-with-figures-out-1280x720.png")));

    // The winner is e2 and the player is "me", so the map must announce a defeat.
    EXPECT_EQ(screen.game_map().outcome_label().text(), QStringLiteral("你输了"));
    for (const char* id : {"me", "e3"}) {
        // The entities of both are already removed from the room, yet their markers must still
        // exist on the map and be drawn as out.
        EXPECT_TRUE(screen.game_map().marker(QLatin1String(id))->node->is_out()) << id;
    }
    EXPECT_FALSE(screen.game_map().marker(QStringLiteral("e2"))->node->is_out());
    int out_rows = 0;
    for (const QLabel* label : screen.game_ui().findChildren<QLabel*>()) {
        if (label->isVisibleTo(&screen) && label->text() == QStringLiteral("（出局）")) {
            ++out_rows;
        }
    }
    // The two rows are those of "me" and "e3". Hidden labels are left out of the count, and the
    // result table's own outcome text has no brackets, so it does not match.
    EXPECT_EQ(out_rows, 2);
    qApp->setStyleSheet(QString());
}

// The question goes by itself once leaving costs nothing any more.
TEST_F(InPlay, TheQuestionGoesWhenTheMatchEndsWhileItShows) {
    app::MatchScreen& screen = open_in_play();
    panel_button(screen, "LeaveBtn")->click();
    ASSERT_TRUE(screen.leave_confirmation().is_asking());
    // A frame in which nothing changes must leave the question standing; only then does its going
    // after the next one prove that the end of the match caused it.
    world.frame_loop.advance(1.0 / 60.0);
    EXPECT_TRUE(screen.leave_confirmation().is_asking()) << "still in play";
    _room->set_field(GS::phase, FakeRoom::text(QStringLiteral("finished")));
    _room->apply({QStringLiteral("phase:replace")});
    // The question is given one frame after the patch in which to go.
    world.frame_loop.advance(1.0 / 60.0);
    EXPECT_FALSE(screen.leave_confirmation().is_asking());
    EXPECT_EQ(_room->leave_calls(), 0) << "nothing was answered";
    window.close();
    EXPECT_FALSE(window.isVisible()) << "at the result table the window closes at once";
}

} // namespace
