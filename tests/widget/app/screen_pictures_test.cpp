/*
 * Walks the main window through its menu screens and their failure states at two window sizes,
 * saving a picture of each state and checking its texts. A test brings a screen into a state by
 * clicking its widgets, answering requests held by fake clients, or preparing settings and the
 * rejoin ticket beforehand, and then calls take(). That helper lays the window out, writes the
 * file and reports missing glyphs and cut-off widgets. Some tests also check the exact texts, row
 * heights or button states that a picture alone would not enforce.
 */
#include "layout_checks.h"
#include "screens/screen_fixture.h"

#include "app/look.h"
#include "app/main_window.h"
#include "platform/clock.h"
#include "recording_log.h"
#include "room/error/room_error.h"
#include "room/room_listing.h"
#include "screens/connecting_screen.h"
#include "screens/guide_screen.h"
#include "screens/nickname_prompt.h"
#include "screens/room_browser.h"
#include "screens/settings_screen.h"
#include "screens/title_screen.h"
#include "settings/config_error.h"
#include "settings/rejoin_ticket.h"
#include "settings/widgets/key_bind_popup.h"
#include "settings/widgets/pad_bind_popup.h"
#include "ui_guide.h"
#include "ui_lobby.h"
#include "ui_nickname_prompt.h"
#include "ui_settings.h"
#include "ui_title.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

using screens::ScreenKind;
using screens_test::ScreenWorld;
using Op = test_support::FakeRoomClient::Operation;
using test_support::FakeRoomClient;

struct Size {
    const char* name;
    int width;
    int height;
};

// GoogleTest finds this through the type's namespace and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const Size& size, std::ostream* os) {
    *os << size.name;
}

constexpr Size SIZES[] = {{"1280x720", 1280, 720}, {"960x540", 960, 540}};

// Every screen in each of its states, as a player sees it, checked for
// missing glyphs and cut-off texts and written to build/pictures/.
class ScreenPictures : public testing::TestWithParam<Size> {
protected:
    // The window is already built when the look is applied, but the style sheet belongs to the
    // application and so reaches existing widgets too.
    ScreenPictures() : window(world.services(), app::MatchServices{clock}) {
        app::apply_look(*qApp);
        window.resize(GetParam().width, GetParam().height);
        window.show();
        // Saving an image does not create missing folders, so the folder must exist before the
        // first take().
        QDir().mkpath(pictures_dir());
    }
    // The style sheet is shared by the whole process, so it is cleared to keep it from tests that
    // run later.
    ~ScreenPictures() override { qApp->setStyleSheet(QString()); }

    static QString pictures_dir() { return QStringLiteral(CLIENT_BINARY_DIR "/pictures"); }

    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    template <typename T> T& current() {
        auto* screen = qobject_cast<T*>(window.screens().current_screen());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    // Lays the window out, checks what shows and writes the picture.
    void take(const QString& name, QWidget* popup = nullptr) {
        // Both calls come before the grab, so that pending layout and paint work is done when the
        // picture is taken.
        ScreenWorld::settle();
        QApplication::processEvents();
        // The size ends the name, so the two runs of a test do not overwrite each other: "title"
        // gives title-1280x720.png and title-960x540.png.
        const QString file =
            QStringLiteral("%1/%2-%3.png").arg(pictures_dir(), name, GetParam().name);
        EXPECT_TRUE(app_test::picture_of(window).save(file)) << file.toStdString();
        // The picture is of the window alone, but a popup is checked as a root of its own. Callers
        // without a popup pass null, which is skipped.
        for (QWidget* root : {static_cast<QWidget*>(&window), popup}) {
            if (root == nullptr) {
                continue;
            }
            const QStringList boxes = app_test::texts_with_missing_glyphs(*root);
            EXPECT_TRUE(boxes.isEmpty())
                << name.toStdString() << ": " << boxes.join(QStringLiteral("; ")).toStdString();
            const QStringList cut = app_test::cut_off_widgets(*root);
            EXPECT_TRUE(cut.isEmpty())
                << name.toStdString() << ": " << cut.join(QStringLiteral("; ")).toStdString();
        }
    }

    // Declared before the window because the window's constructor uses the services and the clock;
    // they also outlive it on destruction.
    ScreenWorld world;
    platform::ManualClock clock;
    app::MainWindow window;
};

TEST_P(ScreenPictures, TitleGuideAboutAndSettings) {
    take(QStringLiteral("title"));
    current<screens::TitleScreen>().ui().GuideBtn->click();
    ScreenWorld::settle();
    take(QStringLiteral("guide"));
    auto* scroll = current<screens::GuideScreen>().ui().GuideScroll;
    // The first picture shows the guide from its top, so the scroll bar is moved to its maximum to
    // get the last part checked by eye as well.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    take(QStringLiteral("guide-end"));
    window.screens().show_about();
    take(QStringLiteral("about"));
    window.screens().show_settings();
    take(QStringLiteral("settings"));
    auto& settings_screen = current<screens::SettingsScreen>();
    settings_screen.ui().OathBtn->click();
    take(QStringLiteral("settings-key-popup"), settings_screen.key_bind_popup());
}

TEST_P(ScreenPictures, SettingsAndGuideWithAController) {
    // The controller is plugged in before the screens are opened, so they are opened with it
    // present.
    world.pad.plug(true);
    window.screens().show_settings();
    auto& settings_screen = current<screens::SettingsScreen>();
    auto* scroll = settings_screen.ui().SettingsScroll;
    // The controller's settings are reached by scrolling, so the picture is taken from the bottom
    // of the page.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    take(QStringLiteral("settings-pad"));
    settings_screen.ui().PadOathBtn->click();
    take(QStringLiteral("settings-pad-popup"), settings_screen.pad_section().popup());
    window.screens().show_guide();
    take(QStringLiteral("guide-pad"));
}

TEST_P(ScreenPictures, AnActionWithoutAKey) {
    // The bombs take the oath's only key, so the oath is left without one.
    world.key_binds->set_action_key(QStringLiteral("place_bomb"), Qt::Key_J);
    window.screens().show_settings();
    take(QStringLiteral("settings-unbound"));
    window.screens().show_guide();
    take(QStringLiteral("guide-unbound"));
    auto* scroll = current<screens::GuideScreen>().ui().GuideScroll;
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    take(QStringLiteral("guide-unbound-oath"));
}

TEST_P(ScreenPictures, ANicknameThatCouldNotBeSaved) {
    // Replaces the writer with one that reports cannot_write for each call and touches no file, so
    // a save fails in the same way on any machine.
    world.settings->set_file_writer(
        [](const QString&, const QByteArray&) { return settings::ConfigError::cannot_write; });
    window.screens().show_room_browser();
    auto& browser = current<screens::RoomBrowser>();
    browser.nickname_popup()->line_edit()->setText(QStringLiteral("夜行的猫"));
    // The failure lines it logs are expected; they go to a sink of their own.
    const test_support::RecordingLog failure_lines;
    // The log sink lives until the end of the test, so it also takes the lines of the second
    // failed save further down.
    browser.nickname_popup()->ui().ConfirmBtn->click();
    take(QStringLiteral("lobby-nickname-unsaved"));

    window.screens().show_settings();
    auto& settings_screen = current<screens::SettingsScreen>();
    settings_screen.ui().NicknameEdit->setText(QStringLiteral("小明"));
    settings_screen.ui().ConfirmBtn->click();
    take(QStringLiteral("title-settings-unsaved"));
    // Opened again after the failed save, to picture what the settings screen shows then.
    window.screens().show_settings();
    take(QStringLiteral("settings-unsaved"));
}

TEST_P(ScreenPictures, ConnectionScreen) {
    window.screens().show_connecting();
    take(QStringLiteral("connecting"));
    // The connecting screen sends its room listing through next_client, whereas the room browser
    // below uses client. Failing that request moves the screen from waiting to failed.
    ASSERT_TRUE(world.next_client->fail(
        world.next_client->last_of(Op::list_rooms),
        room::make_error(room::ErrorCode::ServerUnreachable, QStringLiteral("refused"))));
    take(QStringLiteral("connecting-failed"));
}

TEST_P(ScreenPictures, RoomBrowser) {
    window.screens().show_room_browser();
    auto& browser = current<screens::RoomBrowser>();
    take(QStringLiteral("lobby-nickname-prompt"), browser.nickname_popup());
    // Three blanks are not an empty text but still hold no visible name, which brings up the
    // prompt's error.
    browser.nickname_popup()->line_edit()->setText(QStringLiteral("   "));
    browser.nickname_popup()->ui().ConfirmBtn->click();
    take(QStringLiteral("lobby-nickname-error"), browser.nickname_popup());
    // A nickname with tags is accepted, and the picture then shows whether the lobby draws it as
    // plain text or as markup.
    browser.nickname_popup()->line_edit()->setText(QStringLiteral("<b>小明</b>"));
    browser.nickname_popup()->ui().ConfirmBtn->click();

    QList<room::RoomListing> rooms;
    // The first four rooms each show a different row: an open one with 1 of 4 players, a full one
    // with 2 of 2, one being played whose name holds an image tag, and one whose name is too long
    // for a line.
    rooms.append(
        FakeRoomClient::listing("r1", 1, 4, {{"roomName", "周末派对局"}, {"botCount", 4}}));
    rooms.append(FakeRoomClient::listing("r2", 2, 2, {{"roomName", "满员房"}, {"botCount", 2}}));
    rooms.append(FakeRoomClient::listing(
        "r3", 3, 8,
        {{"roomName", "<img src=x.png> 正在游戏"}, {"botCount", 8}, {"isPlaying", true}}));
    rooms.append(FakeRoomClient::listing(
        "r4", 1, 6,
        {{"roomName", "一个名字特别特别长的房间，长到一行放不下也不该把列表撑宽"},
         {"botCount", 1}}));
    // Eight more rooms without metadata, and so without a name, bring the list to twelve. Their
    // player counts run 2, 0, 1 and round again.
    for (int i = 5; i <= 12; ++i) {
        rooms.append(FakeRoomClient::listing(QStringLiteral("room-%1").arg(i), i % 3, 4));
    }
    ASSERT_TRUE(world.client->succeed_listing(world.client->last_of(Op::list_rooms), rooms));
    take(QStringLiteral("lobby"));
    browser.ui().CreateBtn->click();
    // The listing was answered earlier, so the refused creation is pictured over a filled list.
    ASSERT_TRUE(world.client->fail(
        world.client->last_of(Op::create_room),
        room::make_error(room::ErrorCode::JoinRefused, QStringLiteral("refused"), 4212)));
    take(QStringLiteral("lobby-create-failed"));
}

TEST_P(ScreenPictures, RoomBrowserNamesFailedRefreshAndLeftOutRooms) {
    world.configure_nickname(QStringLiteral("小明"));
    window.screens().show_room_browser();
    auto& browser = current<screens::RoomBrowser>();
    QList<room::RoomListing> rooms;
    rooms.append(FakeRoomClient::listing(
        "r1", 1, 4, {{"roomName", "第一行\n第二行\n第三行\n第四行"}, {"botCount", 2}}));
    // Holds a tab, a carriage return with a line feed, and a terminal escape sequence, none of
    // which may break the row.
    rooms.append(FakeRoomClient::listing(
        "r2", 2, 6, {{"roomName", "制表\t符号\r\n和\x1b[31m控制字符"}, {"botCount", 3}}));
    rooms.append(FakeRoomClient::listing(
        "r3", 1, 8,
        {{"roomName", "二十四个字的房间名字正好是服务器能保留的最长"}, {"botCount", 1}}));
    rooms.append(FakeRoomClient::listing("r4", 3, 4, {{"roomName", "普通房间"}, {"botCount", 4}}));
    ASSERT_TRUE(world.client->succeed_listing(world.client->last_of(Op::list_rooms), rooms));
    take(QStringLiteral("lobby-one-line-names"));
    const auto rows = browser.room_rows();
    ASSERT_EQ(rows.size(), 4);
    // Every row must be as tall as the last one. A name that kept its line breaks would stretch
    // its row and fail here, and the trace names the room.
    for (const auto& row : rows) {
        EXPECT_EQ(row.name->parentWidget()->height(), rows.last().name->parentWidget()->height())
            << row.name->text().toStdString();
    }

    // The next automatic refresh fails: the rooms stay and the status says why.
    world.frame_loop.advance(screens::RoomBrowser::LIST_REFRESH_SEC);
    // Advancing the frame loop by the refresh interval made the browser send a new listing
    // request, and last_of() picks that one rather than the one already answered.
    ASSERT_TRUE(world.client->fail(
        world.client->last_of(Op::list_rooms),
        room::make_error(room::ErrorCode::ServerUnreachable, QStringLiteral("refused"))));
    take(QStringLiteral("lobby-refresh-failed"));
    EXPECT_EQ(browser.room_rows().size(), 4);
    EXPECT_EQ(browser.ui().Status->text(), QStringLiteral("刷新房间列表失败：无法连接服务器"));

    // A listing far too long: the newest 200 show, and a line says how many did not.
    world.frame_loop.advance(screens::RoomBrowser::LIST_REFRESH_SEC);
    QList<room::RoomListing> many;
    // Ids run from room-99800 to room-99999. With the 99800 rooms reported as left out, that
    // stands for a server listing of 100000.
    for (int i = 0; i < room::LISTING_KEPT_MAX; ++i) {
        many.append(FakeRoomClient::listing(QStringLiteral("room-%1").arg(99800 + i), i % 5, 4,
                                            {{"botCount", 1 + i % 8}}));
    }
    // Answers through the request's own result, to pass the number of left-out rooms along with
    // the listings.
    world.client->last_of(Op::list_rooms).result->succeed_with_listings(many, 99800);
    ScreenWorld::settle();
    QApplication::processEvents();
    take(QStringLiteral("lobby-left-out"));
    // isVisibleTo() asks whether the line would show with the browser, whatever the state of the
    // windows above it.
    ASSERT_TRUE(browser.left_out_line()->isVisibleTo(&browser));
    EXPECT_EQ(browser.left_out_line()->text(),
              QStringLiteral("只显示最新的 200 个房间，另有 99800 个未显示"));
}

TEST_P(ScreenPictures, RoomBrowserWhileAJoinWaits) {
    world.configure_nickname(QStringLiteral("小明"));
    window.screens().show_room_browser();
    auto& browser = current<screens::RoomBrowser>();
    ASSERT_TRUE(world.client->succeed_listing(
        world.client->last_of(Op::list_rooms),
        {FakeRoomClient::listing("r1", 1, 4, {{"roomName", "周末派对局"}, {"botCount", 3}}),
         FakeRoomClient::listing("r2", 0, 6, {{"roomName", "新手房"}, {"botCount", 2}})}));
    ScreenWorld::settle();
    // The join request is left unanswered on purpose, so the browser stays in its waiting state
    // for the picture and the checks.
    browser.room_rows().first().join->click();
    take(QStringLiteral("lobby-join-waiting"));
    EXPECT_EQ(browser.ui().Status->text(), QStringLiteral("加入房间中…"));
    // While one join is pending, neither creating a room nor joining another may be started, so
    // each of these buttons must be off.
    EXPECT_FALSE(browser.ui().CreateBtn->isEnabled());
    for (const auto& row : browser.room_rows()) {
        EXPECT_FALSE(row.join->isEnabled());
    }
}

TEST_P(ScreenPictures, RoomBrowserRejoinOfferAndItsEnd) {
    world.configure_nickname(QStringLiteral("小明"));
    // The ticket is stored before the browser opens, because it is what makes the browser ask the
    // server whether the seat is still kept.
    ASSERT_EQ(world.rejoin_ticket.keep(QStringLiteral("room7"), QStringLiteral("tok7")),
              settings::ConfigError::none);
    window.screens().show_room_browser();
    ASSERT_TRUE(world.client->succeed_listing(
        world.client->last_of(Op::list_rooms),
        {FakeRoomClient::listing("room7", 2, 4, {{"roomName", "周末派对局"}, {"botCount", 3}}),
         FakeRoomClient::listing("r2", 1, 6, {{"roomName", "新手房"}, {"botCount", 2}})}));
    // Only this answer brings up the offer to rejoin; the listing answered before it just fills
    // the rows.
    ASSERT_TRUE(world.client->succeed(world.client->last_of(Op::check_seat_kept)));
    take(QStringLiteral("lobby-rejoin-offer"));
    auto& browser = current<screens::RoomBrowser>();
    EXPECT_TRUE(browser.ui().RejoinBtn->isVisibleTo(&browser));
    EXPECT_TRUE(browser.ui().Status->isVisibleTo(&browser));
    EXPECT_EQ(browser.ui().Status->text(), QStringLiteral("欢迎你：小明"));

    // The next start, once the server no longer keeps the seat.
    ASSERT_EQ(world.rejoin_ticket.keep(QStringLiteral("room7"), QStringLiteral("tok8")),
              settings::ConfigError::none);
    window.screens().show_room_browser();
    // The second ticket is for the same room with a new token, and this time the seat check fails.
    ASSERT_TRUE(world.client->fail(
        world.client->last_of(Op::check_seat_kept),
        room::make_error(room::ErrorCode::Matchmaking, QStringLiteral("expired"), 524)));
    take(QStringLiteral("lobby-rejoin-gone"));
    // Looked up again instead of reusing the earlier reference, since show_room_browser() has run
    // in between.
    auto& next = current<screens::RoomBrowser>();
    EXPECT_EQ(next.ui().RejoinText->text(), QStringLiteral("上次的房间已不再为你保留座位"));
    // The lost seat is told in the rejoin text, while the status line keeps its greeting and shows
    // no error.
    EXPECT_EQ(next.ui().Status->text(), QStringLiteral("欢迎你：小明"));
}

TEST_P(ScreenPictures, TitleWithTheReasonAMatchEnded) {
    // The notice is set before the title is shown. The error goes through player_sentence(), so
    // the picture has the wording a player would read.
    window.screens().set_title_notice(
        QStringLiteral("已退出房间：%1")
            .arg(room::player_sentence(room::make_error(room::ErrorCode::ConnectionClosed,
                                                        QStringLiteral("gave up"), 4003))));
    window.screens().show_title();
    take(QStringLiteral("title-notice"));
}

TEST_P(ScreenPictures, SettingsThatCannotBeSaved) {
    // Folders where the files should be: no save can write them.
    ASSERT_TRUE(QDir(world.data_dir.path()).mkpath(QStringLiteral("keybinds.cfg")));
    ASSERT_TRUE(QDir(world.data_dir.path()).mkpath(QStringLiteral("settings.cfg")));
    window.screens().show_settings();
    auto& screen = current<screens::SettingsScreen>();
    screen.ui().OathBtn->click();
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack. It goes straight to the popup, whatever has the focus.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier);
    // The failure lines it logs are expected; they go to a sink of their own.
    const test_support::RecordingLog failure_lines;
    QCoreApplication::sendEvent(screen.key_bind_popup(), &key);
    take(QStringLiteral("settings-not-saved"));
    // The key binding has failed to save by now; confirming the screen then tries the settings,
    // whose file is blocked as well.
    screen.ui().ConfirmBtn->click();
    take(QStringLiteral("title-settings-not-saved"));
}

INSTANTIATE_TEST_SUITE_P(App, ScreenPictures, testing::ValuesIn(SIZES),
                         [](const testing::TestParamInfo<Size>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique. The width alone decides here, so another size that is
                             // not 1280 wide would also be called "small" and clash.
                             return info.param.width == 1280 ? std::string("large")
                                                             : std::string("small");
                         });

} // namespace
