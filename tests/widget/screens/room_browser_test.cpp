/*
 * Tests the lobby screen against a fake room client. A test opens the screen, makes one of the
 * client's recorded requests succeed or fail, calls settle so that the screen handles the result,
 * and then reads the rows, the status line and the buttons. Time is moved by hand:
 * frame_loop.advance drives the list refresh, and now_ms is the clock of the rejoin ticket. The
 * fixture owns both world and screen, so after world.renew() the screen has to be opened again.
 */
#include "screen_fixture.h"
#include "settings/config_error.h"
#include "settings/rejoin_ticket.h"

#include "fake_room.h"
#include "recording_log.h"
#include "screens/nickname_prompt.h"
#include "screens/room_browser.h"
#include "ui_lobby.h"
#include "ui_nickname_prompt.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using screens::RoomBrowser;
using screens_test::ScreenWorld;
using Op = test_support::FakeRoomClient::Operation;
using Pending = RoomBrowser::PendingAction;
using test_support::FakeRoomClient;

// The world is declared first because the screen is built from its services. Destruction runs from
// the bottom up, so the spies and the screen go before the world does.
class RoomBrowserTest : public testing::Test {
protected:
    // Builds and enters the screen as the screen manager does.
    RoomBrowser& open() {
        browser = std::make_unique<RoomBrowser>(world.services());
        // The spies are connected before enter, because enter can emit back_pressed at once when
        // there is no client.
        joined = std::make_unique<QSignalSpy>(browser.get(), &RoomBrowser::room_joined);
        back = std::make_unique<QSignalSpy>(browser.get(), &RoomBrowser::back_pressed);
        browser->enter();
        return *browser;
    }

    // index counts the client's list requests from 0, the one made on entry, so a test can
    // complete an older listing while a newer one waits. A failed ASSERT in here only leaves this
    // helper; a caller that must stop too wraps its call in ASSERT_NO_FATAL_FAILURE.
    void complete_listing(int index, QList<room::RoomListing> entries) {
        ASSERT_GT(client().count_of(Op::list_rooms), index);
        ASSERT_TRUE(client().succeed_listing(client().requests_of(Op::list_rooms).at(index),
                                             std::move(entries)));
        ScreenWorld::settle();
    }

    // A fresh world whose player has a nickname, and the screen open on a
    // list of one room.
    void open_anew_on_one_room(const char* room_id) {
        // Tests that call this in a loop reset browser at the end of each round, so that no screen
        // is left standing on the world that is replaced here.
        world.renew();
        world.configure_nickname(QStringLiteral("小明"));
        open();
        ASSERT_TRUE(client().succeed_listing(client().last_of(Op::list_rooms),
                                             {FakeRoomClient::listing(room_id, 0, 4)}));
        ScreenWorld::settle();
    }

    FakeRoomClient& client() { return *world.client; }
    [[nodiscard]] QString status() const { return browser->ui().Status->text(); }

    // Answers the open prompt as a player would, and fails if there is none or it is hidden.
    // Confirming runs the pending action before click returns, so callers can check the client's
    // requests straight afterwards without settle.
    void submit_nickname(const QString& nickname) {
        screens::NicknamePrompt* prompt = browser->nickname_popup();
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(prompt->isVisible());
        prompt->line_edit()->setText(nickname);
        prompt->ui().ConfirmBtn->click();
    }

    ScreenWorld world;
    std::unique_ptr<RoomBrowser> browser;
    std::unique_ptr<QSignalSpy> joined;
    std::unique_ptr<QSignalSpy> back;
};

// Listing ------------------------------------------------------------------

struct RowCase {
    // One listing entry and what its row must show for it. The name also becomes part of the
    // test's name.
    const char* name;
    room::RoomListing entry;
    QString shown_name;
    QString shown_bots;
    QString shown_players;
    bool join_enabled;
};

// gtest finds this function by its argument type and uses it to print the case in a failure
// message. Without it gtest would fall back to printing the bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

// Sets the optional limit itself, which the number given to listing() cannot leave out: {} makes a
// room without a limit.
room::RoomListing with_max(room::RoomListing entry, std::optional<int> max) {
    entry.max_client_count = max;
    return entry;
}

class ListingRows : public RoomBrowserTest, public testing::WithParamInterface<RowCase> {};

TEST_P(ListingRows, ShowNameCountsAndTheJoinRule) {
    const RowCase& c = GetParam();
    world.configure_nickname(QStringLiteral("小明"));
    open();
    complete_listing(0, {c.entry});
    ASSERT_EQ(browser->room_rows().size(), 1);
    const RoomBrowser::RoomRow& row = browser->room_rows().first();
    EXPECT_EQ(row.name->text(), c.shown_name);
    EXPECT_EQ(row.bot_count->text(), c.shown_bots);
    EXPECT_EQ(row.players->text(), c.shown_players);
    EXPECT_EQ(row.join->text(), QStringLiteral("进入"));
    // Taken together, the cases give this rule: a room can be joined when it has an id, is not
    // playing and has fewer players than its limit. So 1/4 is enabled and 2/2 is not. A missing
    // limit counts as 0, which makes 1/0 a full room.
    EXPECT_EQ(row.join->isEnabled(), c.join_enabled);
    EXPECT_EQ(row.join->width(), 56);
    EXPECT_GE(row.name->minimumWidth(), 120);
}

// Missing options have defaults that the cases rely on: no roomName shows the id, no botCount
// shows 0, and no isPlaying counts as not playing. The names given by the lambda must be unique
// and may hold only letters, digits and underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(
    RoomBrowser, ListingRows,
    testing::Values(
        RowCase{"open_room",
                FakeRoomClient::listing("r1", 1, 4, {{"roomName", "周末局"}, {"botCount", 3}}),
                "周末局", "3", "1/4", true},
        RowCase{"full_room", FakeRoomClient::listing("r2", 2, 2, {{"roomName", "满了"}}), "满了",
                "0", "2/2", false},
        RowCase{"playing_room",
                FakeRoomClient::listing("r3", 1, 8, {{"roomName", "开打"}, {"isPlaying", true}}),
                "开打", "0", "1/8", false},
        RowCase{"not_playing_flag", FakeRoomClient::listing("r4", 1, 8, {{"isPlaying", false}}),
                "r4", "0", "1/8", true},
        RowCase{"empty_room_id", FakeRoomClient::listing("", 0, 4, {{"roomName", "无名"}}), "无名",
                "0", "0/4", false},
        RowCase{"no_room_name_shows_id", FakeRoomClient::listing("abc123", 0, 3), "abc123", "0",
                "0/3", true},
        RowCase{"real_bot_count_is_whole", FakeRoomClient::listing("r5", 0, 3, {{"botCount", 4.0}}),
                "r5", "4", "0/3", true},
        RowCase{"no_limit_reads_as_zero", with_max(FakeRoomClient::listing("r6", 1, 0), {}), "r6",
                "0", "1/0", false}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST_F(RoomBrowserTest, HeaderRowAndRowsInListingOrder) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    // The ids are deliberately not in alphabetical order, so a list that sorted its rows would
    // fail here.
    complete_listing(0, {FakeRoomClient::listing("b", 0, 2), FakeRoomClient::listing("a", 0, 2),
                         FakeRoomClient::listing("c", 0, 2)});
    ASSERT_NE(browser->header_row(), nullptr);
    QStringList header;
    for (QLabel* cell : browser->header_row()->findChildren<QLabel*>()) {
        header.append(cell->text());
    }
    // Three titles for four columns: nothing stands above the join buttons.
    EXPECT_EQ(header, (QStringList{"房间名", "机器人数", "玩家数"}));
    QStringList names;
    for (const auto& row : browser->room_rows()) {
        names.append(row.name->text());
    }
    EXPECT_EQ(names, (QStringList{"b", "a", "c"}));
}

struct ListingFailureCase {
    const char* name;
    // The kind of error changes only the sentence after the prefix in the status line; keeping the
    // rows is the same for all of them.
    room::RoomError error;
};

void PrintTo(const ListingFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedRefresh : public RoomBrowserTest,
                      public testing::WithParamInterface<ListingFailureCase> {};

// A failed refresh used to empty the list silently; it now keeps the rooms
// of the last good listing and says why in the status line, until a listing
// succeeds again.
TEST_P(FailedRefresh, KeepsTheListAndSaysWhyUntilTheNextGoodListing) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    complete_listing(0, {FakeRoomClient::listing("old", 0, 2)});
    ASSERT_EQ(browser->room_rows().size(), 1);
    // One full period starts the next automatic listing, which is request 1 of the client's
    // record.
    world.frame_loop.advance(RoomBrowser::LIST_REFRESH_SEC);
    ASSERT_EQ(client().count_of(Op::list_rooms), 2);
    ASSERT_TRUE(client().fail(client().last_of(Op::list_rooms), GetParam().error));
    ScreenWorld::settle();
    ASSERT_EQ(browser->room_rows().size(), 1);
    EXPECT_EQ(browser->room_rows().first().name->text(), QStringLiteral("old"));
    EXPECT_TRUE(browser->room_rows().first().join->isEnabled());
    // The sentence comes from player_sentence itself, so this test checks that the status line
    // uses it, not how it is worded.
    EXPECT_EQ(status(),
              QStringLiteral("刷新房间列表失败：%1").arg(room::player_sentence(GetParam().error)));

    // The next listing works again: its rooms show and the welcome is back.
    world.frame_loop.advance(RoomBrowser::LIST_REFRESH_SEC);
    // Index 2, because request 0 filled the list and request 1 is the one that failed.
    complete_listing(2, {FakeRoomClient::listing("new", 0, 2)});
    ASSERT_EQ(browser->room_rows().size(), 1);
    EXPECT_EQ(browser->room_rows().first().name->text(), QStringLiteral("new"));
    EXPECT_EQ(status(), QStringLiteral("欢迎你：小明"));
}

INSTANTIATE_TEST_SUITE_P(
    RoomBrowser, FailedRefresh,
    testing::Values(
        ListingFailureCase{"server_gone", room::make_error(room::ErrorCode::ServerUnreachable,
                                                           QStringLiteral("connection refused"))},
        ListingFailureCase{"time_limit", room::make_error(room::ErrorCode::ServerTimeout,
                                                          QStringLiteral("no answer in 20 s"))},
        ListingFailureCase{"http_error", room::make_error(room::ErrorCode::HttpStatus,
                                                          QStringLiteral("502"), 502)}),
    [](const testing::TestParamInfo<ListingFailureCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(RoomBrowserTest, AFailedFirstListingShowsTheEmptyListAndWhy) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    ASSERT_TRUE(client().fail(client().last_of(Op::list_rooms),
                              room::make_error(room::ErrorCode::ServerUnreachable, "reset")));
    ScreenWorld::settle();
    // There is no earlier listing to fall back on, so no row appears, but the header row is built
    // all the same.
    EXPECT_TRUE(browser->room_rows().isEmpty());
    EXPECT_NE(browser->header_row(), nullptr);
    EXPECT_EQ(status(), QStringLiteral("刷新房间列表失败：无法连接服务器"));
}

TEST_F(RoomBrowserTest, AFailedListingDoesNotHideTheTextOfAJoinThatFailedMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(open_anew_on_one_room("r"));
    world.frame_loop.advance(RoomBrowser::LIST_REFRESH_SEC);
    ASSERT_TRUE(client().fail(client().last_of(Op::list_rooms),
                              room::make_error(room::ErrorCode::ServerTimeout, "slow")));
    ScreenWorld::settle();
    // At this point the status line tells of the failed refresh. The join's own failure has to
    // replace that text, because it is the newer news and the player asked for it.
    browser->room_rows().first().join->click();
    ASSERT_TRUE(client().fail(client().last_of(Op::join_by_id),
                              room::make_error(room::ErrorCode::ServerTimeout, "slow")));
    ScreenWorld::settle();
    EXPECT_EQ(status(), QStringLiteral("服务器没有及时回答"));
    // A good listing afterwards leaves the join's text alone.
    world.frame_loop.advance(RoomBrowser::LIST_REFRESH_SEC);
    // The last index is the listing that the advance has just started. In FailedRefresh a good
    // listing brings the welcome back, but it may only clear a text that came from a listing, and
    // here the line belongs to the join.
    complete_listing(client().count_of(Op::list_rooms) - 1, {FakeRoomClient::listing("r", 0, 4)});
    EXPECT_EQ(status(), QStringLiteral("服务器没有及时回答"));
}

TEST_F(RoomBrowserTest, RoomNamesFromPlayersShowAsTyped) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    const QString names[] = {QStringLiteral("<b>粗体</b>"), QStringLiteral("<img src=x.png>"),
                             QStringLiteral("a &amp; b")};
    QList<room::RoomListing> entries;
    for (const QString& name : names) {
        entries.append(FakeRoomClient::listing(name, 0, 2, {{"roomName", name}}));
    }
    complete_listing(0, entries);
    ASSERT_EQ(browser->room_rows().size(), 3);
    for (int i = 0; i < 3; ++i) {
        // A QLabel left on automatic format would take "<b>粗体</b>" for rich text and show the word
        // in bold without its tags. Plain text keeps each character as the player typed it,
        // including the "&amp;" of the third name.
        EXPECT_EQ(browser->room_rows().at(i).name->textFormat(), Qt::PlainText);
        EXPECT_EQ(browser->room_rows().at(i).name->text(), names[i]);
    }
}

// Refresh ------------------------------------------------------------------

TEST_F(RoomBrowserTest, AutomaticRefreshStartsAfterTheFirstListingCompletes) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    EXPECT_EQ(client().count_of(Op::list_rooms), 1);
    // Before the first listing completes nothing is scheduled.
    for (int i = 0; i < 60 * 12; ++i) {
        // Twelve seconds in steps of one frame, more than two refresh periods, while the listing
        // from entry is still unanswered.
        world.frame_loop.advance(1.0 / 60.0);
    }
    EXPECT_EQ(client().count_of(Op::list_rooms), 1);
    complete_listing(0, {});
    EXPECT_DOUBLE_EQ(browser->list_refresh_timer(), RoomBrowser::LIST_REFRESH_SEC);
    // The period is 5 s: nothing happens at 4.9 s, and the last 0.1 s starts the second listing.
    world.frame_loop.advance(4.9);
    EXPECT_EQ(client().count_of(Op::list_rooms), 1);
    world.frame_loop.advance(0.1);
    EXPECT_EQ(client().count_of(Op::list_rooms), 2);
}

TEST_F(RoomBrowserTest, PeriodCountsFromTheStartOfEachListingWhetherOrNotItCompleted) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    complete_listing(0, {});
    // The times from the first completion on: the second listing starts at 5 s, nothing at 7 s,
    // the third at 10 s. The third completes at 11 s and the fourth starts at 15 s. If a
    // completion restarted the count, the fourth would not come before 16 s.
    world.frame_loop.advance(5.0);
    ASSERT_EQ(client().count_of(Op::list_rooms), 2);
    // The second listing never completes; the third still starts 5 s after it.
    world.frame_loop.advance(2.0);
    EXPECT_EQ(client().count_of(Op::list_rooms), 2);
    world.frame_loop.advance(3.0);
    EXPECT_EQ(client().count_of(Op::list_rooms), 3);
    // A completion does not restart the count.
    world.frame_loop.advance(1.0);
    complete_listing(2, {});
    world.frame_loop.advance(4.0);
    EXPECT_EQ(client().count_of(Op::list_rooms), 4);
}

// How one listing of a pair completes.
struct ListingEnd {
    // 0: the slow refresh-button listing; 1: the newer automatic one.
    int which;
    bool fails;
    // The only room the listing returns; unused when it fails.
    const char* room;
};

struct StaleListingCase {
    const char* name;
    // These two give the order in which the listings complete. Which of them was sent first is
    // told by the field which.
    ListingEnd first_to_complete;
    ListingEnd second_to_complete;
    // The room shown at the end ("" for none), and whether the status tells
    // of a failed refresh.
    const char* shown_room;
    bool failure_shown;
};

void PrintTo(const StaleListingCase& c, std::ostream* os) {
    *os << c.name;
}

class StaleListing : public RoomBrowserTest, public testing::WithParamInterface<StaleListingCase> {
protected:
    void end(const ListingEnd& listing) {
        // Listing 0 is the first on entry; 1 the refresh button's, 2 the timer's.
        const auto request = client().requests_of(Op::list_rooms).at(1 + listing.which);
        if (listing.fails) {
            ASSERT_TRUE(client().fail(
                request, room::make_error(room::ErrorCode::ServerTimeout, QStringLiteral("slow"))));
        } else {
            ASSERT_TRUE(client().succeed_listing(
                request, {FakeRoomClient::listing(QString::fromLatin1(listing.room), 0, 2)}));
        }
        ScreenWorld::settle();
    }
};

// Listings overlap (a slow refresh press and the 5 s timer). A listing that
// completes after a newer one has been shown used to rebuild the list from
// its older view, bringing back removed rooms; it is now dropped.
TEST_P(StaleListing, AnOlderListingNeverReplacesANewerOne) {
    const StaleListingCase& c = GetParam();
    world.configure_nickname(QStringLiteral("小明"));
    open();
    complete_listing(0, {FakeRoomClient::listing("first", 0, 2)});
    // The button sends request 1, and the timer sends request 2 while 1 is still unanswered. Both
    // are therefore open when the case ends them in its own order.
    browser->ui().RefreshBtn->click();
    world.frame_loop.advance(RoomBrowser::LIST_REFRESH_SEC);
    ASSERT_EQ(client().count_of(Op::list_rooms), 3);
    // A fatal failure inside end only returns from end, so the wrapper is needed to stop the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(end(c.first_to_complete));
    ASSERT_NO_FATAL_FAILURE(end(c.second_to_complete));
    ASSERT_EQ(browser->room_rows().size(), 1);
    EXPECT_EQ(browser->room_rows().first().name->text(), QString::fromLatin1(c.shown_room));
    EXPECT_EQ(status().startsWith(QStringLiteral("刷新房间列表失败：")), c.failure_shown)
        << status().toStdString();
    // The button's own listing completed, however it ended.
    EXPECT_TRUE(browser->ui().RefreshBtn->isEnabled());
}

// The last case shows that a failure counts as an answer too. The newer listing fails, so "first"
// stays and the status tells why. The older one then succeeds, but its room is dropped and the
// failure text stays, since it describes a moment before the failed request.
INSTANTIATE_TEST_SUITE_P(
    RoomBrowser, StaleListing,
    testing::Values(
        StaleListingCase{"older_completes_last_is_dropped",
                         {1, false, "newer"},
                         {0, false, "older"},
                         "newer",
                         false},
        StaleListingCase{
            "in_order_the_newer_shows", {0, false, "older"}, {1, false, "newer"}, "newer", false},
        StaleListingCase{"older_failure_after_newer_success_is_dropped",
                         {1, false, "newer"},
                         {0, true, ""},
                         "newer",
                         false},
        StaleListingCase{"older_success_after_newer_failure_is_dropped",
                         {1, true, ""},
                         {0, false, "older"},
                         "first",
                         true}),
    [](const testing::TestParamInfo<StaleListingCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(RoomBrowserTest, RefreshButtonStaysDisabledUntilItsListingCompletes) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed listing" : "successful listing");
        world.configure_nickname(QStringLiteral("小明"));
        open();
        // The world is not renewed between the rounds, so the indexes are worked out from the
        // count. In the first round before is 1, and index 0 is the entry's listing. In the second
        // round before is 3, and the entry's listing is index 2. The button's listing is always
        // the one after it.
        const int before = client().count_of(Op::list_rooms);
        browser->ui().RefreshBtn->click();
        ASSERT_EQ(client().count_of(Op::list_rooms), before + 1);
        EXPECT_FALSE(browser->ui().RefreshBtn->isEnabled());
        // Another listing completing does not count.
        complete_listing(before - 1, {});
        EXPECT_FALSE(browser->ui().RefreshBtn->isEnabled());
        const auto request = client().last_of(Op::list_rooms);
        if (fails) {
            ASSERT_TRUE(
                client().fail(request, room::make_error(room::ErrorCode::ServerTimeout, {})));
        } else {
            ASSERT_TRUE(client().succeed_listing(request, {}));
        }
        ScreenWorld::settle();
        EXPECT_TRUE(browser->ui().RefreshBtn->isEnabled());
    }
}

// Entry --------------------------------------------------------------------

TEST_F(RoomBrowserTest, WithoutAClientItLeadsBackAtOnceAndAsksNothing) {
    // Only the holder's pointer is cleared. world.client still keeps the fake alive, so its record
    // can be read to show that nothing was asked.
    world.holder.client.reset();
    open();
    EXPECT_EQ(back->count(), 1);
    EXPECT_EQ(client().requests().size(), 0);
    EXPECT_EQ(browser->nickname_popup(), nullptr);
    // Ten seconds cover two refresh periods, so this also shows that no refresh timer was left
    // running.
    world.frame_loop.advance(10.0);
    EXPECT_EQ(client().requests().size(), 0);
}

TEST_F(RoomBrowserTest, EntryDefaultsAndTheGeneratedRoomName) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    EXPECT_EQ(status(), QStringLiteral("欢迎你：小明"));
    EXPECT_EQ(browser->ui().PlayerSpin->minimum(), 2);
    EXPECT_EQ(browser->ui().PlayerSpin->maximum(), 8);
    EXPECT_EQ(browser->ui().PlayerSpin->value(), 2);
    EXPECT_EQ(browser->ui().BotSpin->minimum(), 1);
    EXPECT_EQ(browser->ui().BotSpin->maximum(), 8);
    EXPECT_EQ(browser->ui().BotSpin->value(), 2);
    // The same seed gives the same number as the screen's generator.
    const int number = platform::RandomSource(42).range(1000, 9999);
    const QString expected = QStringLiteral("房间#%1").arg(number);
    // The generated name is both the text and the placeholder, so it is still at hand when the
    // player empties the field.
    EXPECT_EQ(browser->ui().RoomNameEdit->placeholderText(), expected);
    EXPECT_EQ(browser->ui().RoomNameEdit->text(), expected);
    EXPECT_EQ(browser->nickname_popup(), nullptr);
}

TEST_F(RoomBrowserTest, QuickMatchRowOnlyInDebugBuilds) {
    for (const bool debug : {true, false}) {
        // The flag is set before open so that the new screen is built with it. Visibility is asked
        // relative to the browser, because the browser itself is not on show here and isVisible
        // would be false in both rounds.
        world.debug_build = debug;
        open();
        EXPECT_EQ(browser->ui().QuickMatchRow->isVisibleTo(browser.get()), debug);
    }
}

// Nickname gating ----------------------------------------------------------

TEST_F(RoomBrowserTest, EntryWithoutNicknameAsksAtOnceAndSubmitWelcomes) {
    open();
    EXPECT_EQ(status(), QStringLiteral("请设置昵称"));
    ASSERT_NE(browser->nickname_popup(), nullptr);
    EXPECT_TRUE(browser->nickname_popup()->isVisible());
    // The prompt on entry belongs to no button, so its action is LobbyEnter. Once the name is
    // given, the status line turns into the welcome and the pending action goes back to None.
    EXPECT_EQ(browser->pending_action(), Pending::LobbyEnter);
    // The listing runs meanwhile.
    EXPECT_EQ(client().count_of(Op::list_rooms), 1);
    submit_nickname(QStringLiteral("  阿花  "));
    EXPECT_EQ(status(), QStringLiteral("欢迎你：阿花"));
    EXPECT_EQ(world.settings->get_player_nickname(), QStringLiteral("阿花"));
    EXPECT_TRUE(world.settings->has_player_nickname_configured());
    EXPECT_EQ(browser->pending_action(), Pending::None);
    EXPECT_FALSE(browser->nickname_popup()->isVisible());
    // Saved, so a fresh store reads it too.
    settings::SettingsManager reread(world.data_dir.path());
    EXPECT_EQ(reread.get_player_nickname(), QStringLiteral("阿花"));
}

TEST_F(RoomBrowserTest, AFailedNicknameSaveIsPrintedAndThePendingActionStillRuns) {
    open();
    // A folder where the file should be: the save cannot write it.
    ASSERT_TRUE(QDir(world.data_dir.path()).mkpath(QStringLiteral("settings.cfg")));
    // The prompt from entry is already open; the press replaces its pending action with Create,
    // which the submission then has to carry out.
    browser->ui().CreateBtn->click();
    // Recording starts just before the submission, so the first line can be taken to be the
    // save's.
    const test_support::RecordingLog log;
    submit_nickname(QStringLiteral("阿花"));
    ASSERT_FALSE(log.lines.isEmpty());
    EXPECT_EQ(log.lines.first(),
              QStringLiteral("保存昵称失败: %1")
                  .arg(settings::error_code(settings::ConfigError::cannot_write)));
    // A failed save does not hold the player up: the create request goes out, and the name stays
    // in use in memory although it is not on disk.
    EXPECT_EQ(client().count_of(Op::create_room), 1);
    EXPECT_EQ(world.settings->get_player_nickname(), QStringLiteral("阿花"));
}

// The prompt's nickname cannot be saved: the browser says so, not only the
// log, and says it again on the next visit while the name is still unsaved.
TEST_F(RoomBrowserTest, AFailedNicknameSaveIsShownOnTheBrowser) {
    bool writable = false;
    // The lambda holds writable by reference, so setting it to true later turns the failing writer
    // into a real one without installing it again.
    world.settings->set_file_writer([&](const QString& path, const QByteArray& bytes) {
        return writable ? settings::write_file_atomically(path, bytes)
                        : settings::ConfigError::cannot_write;
    });
    open();
    QLabel* notice = browser->ui().SaveNotice;
    EXPECT_FALSE(notice->isVisibleTo(browser.get()));
    // The failure lines it logs are expected; they go to a sink of their own.
    const test_support::RecordingLog failure_lines;
    submit_nickname(QStringLiteral("阿花"));
    EXPECT_TRUE(notice->isVisibleTo(browser.get()));
    EXPECT_EQ(notice->text(),
              QStringLiteral("昵称未能保存：%1")
                  .arg(settings::save_failure_sentence(settings::ConfigError::cannot_write)));
    EXPECT_EQ(status(), QStringLiteral("欢迎你：阿花")) << "the status line keeps its text";

    // The new screen did not see the save fail. It learns from the settings that the name is still
    // unsaved, and so it shows the fixed notice instead of the reason for one particular failure.
    open();
    EXPECT_TRUE(browser->ui().SaveNotice->isVisibleTo(browser.get()));
    EXPECT_EQ(browser->ui().SaveNotice->text(),
              QString::fromUtf8(settings::SettingsManager::UNSAVED_NICKNAME_NOTICE));

    writable = true;
    // Once a save has succeeded, the third visit has nothing left to report.
    ASSERT_EQ(world.settings->save(), 0);
    open();
    EXPECT_FALSE(browser->ui().SaveNotice->isVisibleTo(browser.get()));
}

TEST_F(RoomBrowserTest, ASavedNicknameShowsNoNotice) {
    open();
    submit_nickname(QStringLiteral("阿花"));
    EXPECT_FALSE(browser->ui().SaveNotice->isVisibleTo(browser.get()));
    EXPECT_FALSE(world.settings->has_unsaved_nickname());
}

TEST_F(RoomBrowserTest, CancelWelcomesTheFallbackAndTheNextJoinAsksAgainThenJoins) {
    open();
    // Cancelling is not a dead end: the settings supply a fallback name for the welcome. It does
    // not count as configured, though, so the next action that needs a name opens the prompt
    // again.
    browser->nickname_popup()->ui().CancelBtn->click();
    const QString fallback = world.settings->get_player_nickname();
    EXPECT_TRUE(fallback.startsWith(QStringLiteral("玩家#")));
    EXPECT_EQ(status(), QStringLiteral("欢迎你：%1").arg(fallback));
    EXPECT_EQ(browser->pending_action(), Pending::None);
    EXPECT_FALSE(world.settings->has_player_nickname_configured());

    complete_listing(0, {FakeRoomClient::listing("room-7", 1, 4)});
    // The press sends nothing yet. The room's id is kept beside the pending action, used when the
    // name is submitted, and then emptied, so it cannot be joined by a later submission.
    browser->room_rows().first().join->click();
    EXPECT_EQ(client().count_of(Op::join_by_id), 0);
    EXPECT_TRUE(browser->nickname_popup()->isVisible());
    EXPECT_EQ(browser->pending_action(), Pending::Join);
    EXPECT_EQ(browser->pending_join_room_id(), QStringLiteral("room-7"));

    submit_nickname(QStringLiteral("阿花"));
    ASSERT_EQ(client().count_of(Op::join_by_id), 1);
    EXPECT_EQ(client().last_of(Op::join_by_id).target, QStringLiteral("room-7"));
    EXPECT_EQ(status(), QStringLiteral("加入房间中…"));
    EXPECT_TRUE(browser->pending_join_room_id().isEmpty());
}

TEST_F(RoomBrowserTest, EachGatedActionRunsOnceItsNicknameIsGiven) {
    const struct {
        Pending pending;
        Op operation;
    } cases[] = {{Pending::Create, Op::create_room}, {Pending::QuickMatch, Op::join_or_create}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pending));
        world.renew();
        ScreenWorld& fresh = world;
        browser = std::make_unique<RoomBrowser>(fresh.services());
        browser->enter();
        // Dismisses the prompt from entry, so that the button's own press has to open it again.
        browser->nickname_popup()->reject();
        if (c.operation == Op::create_room) {
            browser->ui().CreateBtn->click();
        } else {
            browser->ui().QuickMatchBtn->click();
        }
        EXPECT_EQ(browser->pending_action(), c.pending);
        // Nothing may be sent before the name is given, and exactly one request afterwards. Join
        // has the same check in the test above, where the room's id matters too.
        EXPECT_EQ(fresh.client->count_of(c.operation), 0);
        browser->nickname_popup()->line_edit()->setText(QStringLiteral("阿花"));
        browser->nickname_popup()->ui().ConfirmBtn->click();
        EXPECT_EQ(fresh.client->count_of(c.operation), 1);
        browser.reset();
    }
}

TEST_F(RoomBrowserTest, ASecondRequestWhilePromptIsOpenReplacesThePendingAction) {
    open();
    complete_listing(0, {FakeRoomClient::listing("room-1", 0, 4)});
    // Half a name is typed when the next request comes in. The prompt is opened afresh for it, so
    // the text is dropped along with the old action.
    browser->nickname_popup()->line_edit()->setText(QStringLiteral("半截"));
    browser->ui().CreateBtn->click();
    EXPECT_EQ(browser->pending_action(), Pending::Create);
    EXPECT_TRUE(browser->nickname_popup()->line_edit()->text().isEmpty());
    // Create gives way to Join in the same open prompt. There is one pending action and no queue,
    // so the submission sends the join and no create.
    browser->room_rows().first().join->click();
    EXPECT_EQ(browser->pending_action(), Pending::Join);
    submit_nickname(QStringLiteral("阿花"));
    EXPECT_EQ(client().count_of(Op::create_room), 0);
    EXPECT_EQ(client().count_of(Op::join_by_id), 1);
}

// Create -------------------------------------------------------------------

TEST_F(RoomBrowserTest, CreateSendsTheTrimmedNameCountsAndPlayerId) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    // The outer spaces and the tab go, while the space inside the name stays.
    browser->ui().RoomNameEdit->setText(QStringLiteral("  周末 局 \t"));
    browser->ui().PlayerSpin->setValue(6);
    browser->ui().BotSpin->setValue(5);
    browser->ui().CreateBtn->click();
    ASSERT_EQ(client().count_of(Op::create_room), 1);
    const auto request = client().last_of(Op::create_room);
    EXPECT_EQ(request.target, QStringLiteral("game"));
    EXPECT_EQ(request.root_type, &room::schemas::game_state_type());
    EXPECT_EQ(request.options.value("mode"), QStringLiteral("custom"));
    EXPECT_EQ(request.options.value("roomName"), QStringLiteral("周末 局"));
    // The player count alone sets the room's limit. The bots are sent as a number of their own and
    // are not added to it: 6 and 5, not 11.
    EXPECT_EQ(request.options.value("maxClients"), 6);
    EXPECT_EQ(request.options.value("botCount"), 5);
    EXPECT_EQ(request.options.value("player_id"), world.settings->get_player_id());
    EXPECT_EQ(status(), QStringLiteral("创建房间中…"));
    EXPECT_FALSE(browser->ui().CreateBtn->isEnabled());
    // The refresh stays usable meanwhile.
    EXPECT_TRUE(browser->ui().RefreshBtn->isEnabled());
}

TEST_F(RoomBrowserTest, CreatePrintsTheCountsItUsesAndTheOptionItSends) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    browser->ui().PlayerSpin->setValue(7);
    browser->ui().BotSpin->setValue(3);
    // The recording starts after the spin boxes are set, so it holds only what the press prints.
    // The whole list is compared, which makes one more line, or another order, a failure.
    const test_support::RecordingLog log;
    browser->ui().CreateBtn->click();
    ASSERT_EQ(client().count_of(Op::create_room), 1);
    EXPECT_EQ(log.lines,
              (QStringList{QStringLiteral("[Lobby] 创建房间: player_spin.value=7 players=7 bots=3"),
                           QStringLiteral("[Lobby] 发送 options: maxClients=7")}));
}

TEST_F(RoomBrowserTest, BlankNameCreatesUnderThePlaceholder) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    // Trimming leaves an empty name, and the placeholder takes its place in the request.
    browser->ui().RoomNameEdit->setText(QStringLiteral(" \t "));
    browser->ui().CreateBtn->click();
    ASSERT_EQ(client().count_of(Op::create_room), 1);
    EXPECT_EQ(client().last_of(Op::create_room).options.value("roomName"),
              browser->ui().RoomNameEdit->placeholderText());
}

TEST_F(RoomBrowserTest, CreateSuccessStoresClientAndRoomAndMovesOn) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    browser->ui().CreateBtn->click();
    auto room = std::make_shared<test_support::FakeRoom>();
    ASSERT_TRUE(client().succeed_join(client().last_of(Op::create_room), room));
    ScreenWorld::settle();
    // room_joined is emitted once the result is handled. The room and its client are found in the
    // shared holder, where the checks below look for them.
    EXPECT_EQ(joined->count(), 1);
    EXPECT_EQ(world.holder.room, room);
    EXPECT_EQ(world.holder.client, world.client);
}

TEST_F(RoomBrowserTest, FailuresShowTheirTextAndReenableTheirButton) {
    const room::RoomError full =
        room::make_error(room::ErrorCode::Matchmaking, QStringLiteral("room is full"), 522);
    // The same error reads differently by operation. Create and quick match put their own prefix
    // before player_sentence, while a join refused by the server has one fixed sentence without a
    // prefix.
    const struct {
        const char* name;
        Op operation;
        QString expected_status;
    } cases[] = {
        {"create", Op::create_room, QStringLiteral("创建失败: ") + room::player_sentence(full)},
        {"quick_match", Op::join_or_create,
         QStringLiteral("快速匹配失败: ") + room::player_sentence(full)},
        {"join", Op::join_by_id, QStringLiteral("房间已满或已开局，无法加入")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open_anew_on_one_room("r"));
        // The button is looked up after the screen is opened, because each round has a new screen
        // with new widgets.
        QPushButton* button = c.operation == Op::create_room ? browser->ui().CreateBtn
                              : c.operation == Op::join_or_create
                                  ? browser->ui().QuickMatchBtn
                                  : browser->room_rows().first().join;
        button->click();
        ASSERT_EQ(client().count_of(c.operation), 1);
        // One create or join at a time: the button waits with the request.
        EXPECT_FALSE(button->isEnabled());
        ASSERT_TRUE(client().fail(client().last_of(c.operation), full));
        ScreenWorld::settle();
        EXPECT_EQ(browser->ui().Status->text(), c.expected_status);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(joined->count(), 0);
        EXPECT_FALSE(world.holder.has_room());
        browser.reset();
    }
}

TEST_F(RoomBrowserTest, JoinAndQuickMatchSuccessesStoreTheRoom) {
    for (const Op operation : {Op::join_by_id, Op::join_or_create}) {
        ASSERT_NO_FATAL_FAILURE(open_anew_on_one_room("r9"));
        if (operation == Op::join_by_id) {
            browser->room_rows().first().join->click();
            EXPECT_EQ(browser->ui().Status->text(), QStringLiteral("加入房间中…"));
        } else {
            browser->ui().QuickMatchBtn->click();
            EXPECT_EQ(browser->ui().Status->text(), QStringLiteral("快速匹配中…"));
            EXPECT_EQ(client().last_of(operation).options.value("mode"), QStringLiteral("quick"));
        }
        // Both operations carry the player's id and end in the same way: one room_joined signal
        // and the room in the holder. Only a quick match sends the mode "quick"; a created room
        // sends "custom".
        const auto request = client().last_of(operation);
        EXPECT_EQ(request.options.value("player_id"), world.settings->get_player_id());
        auto room = std::make_shared<test_support::FakeRoom>();
        ASSERT_TRUE(client().succeed_join(request, room));
        ScreenWorld::settle();
        EXPECT_EQ(joined->count(), 1);
        EXPECT_EQ(world.holder.room, room);
        browser.reset();
    }
}

TEST_F(RoomBrowserTest, WithoutTheRootTypeNothingIsSentAndTheButtonComesBack) {
    world.configure_nickname(QStringLiteral("小明"));
    screens::ScreenServices services = world.services();
    // Only this copy of the services loses the root type, so the world itself stays complete.
    services.root_type = nullptr;
    browser = std::make_unique<RoomBrowser>(services);
    browser->enter();
    browser->ui().CreateBtn->click();
    EXPECT_EQ(browser->ui().Status->text(), QStringLiteral("错误：无法加载 schema"));
    // No request was sent, so no completion will come to enable the button later. The press has to
    // leave it enabled by itself.
    EXPECT_TRUE(browser->ui().CreateBtn->isEnabled());
    browser->ui().QuickMatchBtn->click();
    EXPECT_TRUE(browser->ui().QuickMatchBtn->isEnabled());
    EXPECT_EQ(client().count_of(Op::create_room) + client().count_of(Op::join_or_create), 0);
}

struct JoinFailureCase {
    const char* name;
    room::RoomError error;
    QString expected_status;
};

void PrintTo(const JoinFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class JoinFailure : public RoomBrowserTest, public testing::WithParamInterface<JoinFailureCase> {};

// A join that failed because the server could not be reached used to read
// "房间已满或已开局，无法加入"; only the server's own refusals read so now.
TEST_P(JoinFailure, SaysWhetherTheServerRefusedOrCouldNotBeReached) {
    ASSERT_NO_FATAL_FAILURE(open_anew_on_one_room("r"));
    browser->room_rows().first().join->click();
    ASSERT_TRUE(client().fail(client().last_of(Op::join_by_id), GetParam().error));
    ScreenWorld::settle();
    EXPECT_EQ(status(), GetParam().expected_status);
    // The room is still in the list after the failure, and the player can try it again at once.
    EXPECT_TRUE(browser->room_rows().first().join->isEnabled());
}

// The text for the three cases in which the server itself turned the player away.
const QString REFUSED = QStringLiteral("房间已满或已开局，无法加入");

// The text depends on the kind of error. Matchmaking and JoinRefused share the refusal sentence,
// whatever number comes with them here. The four others, where the fault lies in reaching the
// server or in waiting for it, have a sentence each.
INSTANTIATE_TEST_SUITE_P(
    RoomBrowser, JoinFailure,
    testing::Values(
        JoinFailureCase{"full_or_locked",
                        room::make_error(room::ErrorCode::Matchmaking, "locked", 522), REFUSED},
        JoinFailureCase{"not_found_old_server",
                        room::make_error(room::ErrorCode::Matchmaking, "not found", 4212), REFUSED},
        JoinFailureCase{"match_begun",
                        room::make_error(room::ErrorCode::JoinRefused, "started", 4217), REFUSED},
        JoinFailureCase{"unreachable",
                        room::make_error(room::ErrorCode::ServerUnreachable, "refused"),
                        QStringLiteral("无法连接服务器")},
        JoinFailureCase{"timed_out", room::make_error(room::ErrorCode::ServerTimeout, "20 s"),
                        QStringLiteral("服务器没有及时回答")},
        JoinFailureCase{"certificate_refused",
                        room::make_error(room::ErrorCode::CertificateRejected, "self-signed"),
                        QStringLiteral("证书验证失败，连接已拒绝")},
        JoinFailureCase{"socket_join_timed_out",
                        room::make_error(room::ErrorCode::JoinTimeout, "no JOIN_ROOM"),
                        QStringLiteral("加入房间超时")}),
    [](const testing::TestParamInfo<JoinFailureCase>& info) {
        return std::string(info.param.name);
    });

// One create or join at a time ----------------------------------------------

struct RequestCase {
    const char* name;
    Op operation;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs each of its tests once for create, join and quick match, so that each of the three is tried
// as the one that waits.
class OneRequestAtATime : public RoomBrowserTest, public testing::WithParamInterface<RequestCase> {
protected:
    // Opens on two joinable rooms and starts the case's request.
    void start() {
        world.configure_nickname(QStringLiteral("小明"));
        open();
        complete_listing(0,
                         {FakeRoomClient::listing("a", 0, 4), FakeRoomClient::listing("b", 0, 4)});
        press(GetParam().operation);
        ASSERT_EQ(client().count_of(GetParam().operation), 1);
    }

    // Presses the button of one operation. join_by_id takes the default branch and the first row,
    // so a listing must have arrived before. Qt ignores click() on a disabled button, which lets
    // the tests press freely and then count what was sent.
    void press(Op operation) {
        switch (operation) {
        case Op::create_room:
            browser->ui().CreateBtn->click();
            break;
        case Op::join_or_create:
            browser->ui().QuickMatchBtn->click();
            break;
        default:
            browser->room_rows().first().join->click();
            break;
        }
    }

    // Counts the three requests that can take a seat. Listings are left out, since they may run
    // beside any of them.
    [[nodiscard]] int requests_made() const {
        return world.client->count_of(Op::create_room) + world.client->count_of(Op::join_by_id) +
               world.client->count_of(Op::join_or_create);
    }
};

// Two presses used to send two requests; a second one cancelled after the
// server had given the seat left a seat nobody left.
TEST_P(OneRequestAtATime, NoOtherCreateOrJoinStartsWhileOneWaits) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(browser->ui().CreateBtn->isEnabled());
    EXPECT_FALSE(browser->ui().QuickMatchBtn->isEnabled());
    for (const RoomBrowser::RoomRow& row : browser->room_rows()) {
        EXPECT_FALSE(row.join->isEnabled());
    }
    // This includes the operation that is already waiting, so pressing the same button twice is
    // covered too.
    for (const Op other : {Op::create_room, Op::join_by_id, Op::join_or_create}) {
        press(other);
    }
    // Return in the name field is a second way to create a room. It has to be held back as well,
    // not just the button.
    QTest::keyClick(browser->ui().RoomNameEdit, Qt::Key_Return);
    EXPECT_EQ(requests_made(), 1);
    // A listing that completes meanwhile keeps the rows' buttons disabled.
    world.frame_loop.advance(RoomBrowser::LIST_REFRESH_SEC);
    // Room "c" is new in this listing, so the check below also covers a row that gets another room
    // while the request waits. Both rooms have free seats and would otherwise be enabled.
    complete_listing(1, {FakeRoomClient::listing("a", 0, 4), FakeRoomClient::listing("c", 0, 4)});
    for (const RoomBrowser::RoomRow& row : browser->room_rows()) {
        EXPECT_FALSE(row.join->isEnabled());
    }
    EXPECT_TRUE(browser->ui().RefreshBtn->isEnabled());

    // Once it fails, everything can be asked again.
    ASSERT_TRUE(client().fail(client().last_of(GetParam().operation),
                              room::make_error(room::ErrorCode::ServerTimeout, "slow")));
    ScreenWorld::settle();
    EXPECT_TRUE(browser->ui().CreateBtn->isEnabled());
    EXPECT_TRUE(browser->ui().QuickMatchBtn->isEnabled());
    for (const RoomBrowser::RoomRow& row : browser->room_rows()) {
        EXPECT_TRUE(row.join->isEnabled());
    }
    // The total goes from 1 to 2, which shows that the buttons are not merely enabled but send
    // again.
    press(Op::join_by_id);
    EXPECT_EQ(requests_made(), 2);
}

// A create or join that completes after the screen moved on used to be
// cancelled with the screen, after the server may already have given the
// seat; it now runs to its end and the room it joined is left with consent.
TEST_P(OneRequestAtATime, ARequestThatJoinsAfterTheScreenMovedOnIsLeft) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The request is copied out while the screen exists. Its result pointer turns null when the
    // result object is deleted, so the test can follow that object after the screen is gone.
    const auto request = client().last_of(GetParam().operation);
    browser->ui().BackBtn->click();
    ASSERT_EQ(back->count(), 1);
    // As the screen manager does: release, then delete.
    browser->release();
    browser.reset();
    ASSERT_FALSE(request.result.isNull()) << "the request was cancelled with the screen";
    auto room = room::Room::make<test_support::FakeRoom>();
    ASSERT_TRUE(client().succeed_join(request, room));
    ScreenWorld::settle();
    // The late room is left exactly once. It reaches neither the holder nor the signal, so no
    // other screen can take it for the room to play in.
    EXPECT_EQ(room->leave_calls(), 1);
    EXPECT_EQ(joined->count(), 0);
    EXPECT_FALSE(world.holder.has_room());
    // The result goes once it has been handled, and with it its hold on the room.
    EXPECT_TRUE(request.result.isNull());
}

TEST_P(OneRequestAtATime, ARequestThatFailsAfterTheScreenMovedOnLeavesNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto request = client().last_of(GetParam().operation);
    // A failure brings no room that would have to be left. What remains to check is that nothing
    // reaches the holder and that the result object is deleted here as well.
    browser->release();
    browser.reset();
    ASSERT_TRUE(client().fail(request, room::make_error(room::ErrorCode::ServerTimeout, "slow")));
    ScreenWorld::settle();
    EXPECT_EQ(joined->count(), 0);
    EXPECT_FALSE(world.holder.has_room());
    EXPECT_TRUE(request.result.isNull());
}

INSTANTIATE_TEST_SUITE_P(RoomBrowser, OneRequestAtATime,
                         testing::Values(RequestCase{"create", Op::create_room},
                                         RequestCase{"join", Op::join_by_id},
                                         RequestCase{"quick_match", Op::join_or_create}),
                         [](const testing::TestParamInfo<RequestCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RoomBrowserTest, APressThatOutlivesItsRoomInTheRowJoinsNothing) {
    ASSERT_NO_FATAL_FAILURE(open_anew_on_one_room("aimed-at"));
    browser->show();
    QPushButton* join = browser->room_rows().first().join;
    // Press and release are sent apart, so that a listing can complete between them.
    QTest::mousePress(join, Qt::LeftButton);
    // A refresh puts another room into the row between press and release.
    world.frame_loop.advance(RoomBrowser::LIST_REFRESH_SEC);
    complete_listing(1, {FakeRoomClient::listing("someone-else", 0, 4)});
    // The rest of the test needs the same button to live on with a new room behind it. If the row
    // had been rebuilt, join would point to a deleted widget, so the test must stop here.
    ASSERT_EQ(browser->room_rows().first().join, join) << "the row is reused";
    QTest::mouseRelease(join, Qt::LeftButton);
    // For Qt the press and release on one button make a click. The row must still notice that its
    // room changed in between, or the player would end up in a room they did not aim at.
    EXPECT_EQ(client().count_of(Op::join_by_id), 0);
    // A press and release on the same room joins it.
    QTest::mouseClick(join, Qt::LeftButton);
    ASSERT_EQ(client().count_of(Op::join_by_id), 1);
    EXPECT_EQ(client().last_of(Op::join_by_id).target, QStringLiteral("someone-else"));
}

// Names on one line -----------------------------------------------------------

TEST_F(RoomBrowserTest, NamesWithLineBreaksAndControlsShowOnOneLine) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    // The screen gets a size and is shown so that its layout gives the rows real heights to
    // compare.
    browser->resize(1280, 720);
    browser->show();
    const QString names[] = {QStringLiteral("plain"),
                             QStringLiteral("第一行\n第二行\n第三行\n第四行"),
                             QStringLiteral("tab\there\r\nand\x1b[2Jthere"),
                             QString::fromUtf16(u"line\u2028separator\u2029paragraph")};
    // Each break or control becomes a space, and neighbours share one: "\r\n" leaves a single
    // space. Of an escape sequence only the control character goes, so "[2J" stays as ordinary
    // text. The Unicode line and paragraph separators count as breaks too.
    const QString shown[] = {QStringLiteral("plain"), QStringLiteral("第一行 第二行 第三行 第四行"),
                             QStringLiteral("tab here and [2Jthere"),
                             QStringLiteral("line separator paragraph")};
    QList<room::RoomListing> entries;
    for (const QString& name : names) {
        entries.append(FakeRoomClient::listing("id", 0, 2, {{"roomName", name}}));
    }
    // A room without a name shows its id, on one line too.
    entries.append(FakeRoomClient::listing("id\nwith\nbreaks", 0, 2));
    complete_listing(0, entries);
    // Layout work waits in the event queue, so the heights are right only after it has been
    // processed.
    QApplication::processEvents();
    const auto rows = browser->room_rows();
    ASSERT_EQ(rows.size(), 5);
    // The row of "plain" gives the height of one line, and the other rows are measured against it.
    // Checking the text alone would not show that a row had grown.
    const int plain_height = rows.first().name->parentWidget()->height();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows.at(i).name->text(), shown[i]);
        EXPECT_EQ(rows.at(i).name->parentWidget()->height(), plain_height) << i;
    }
    EXPECT_EQ(rows.at(4).name->text(), QStringLiteral("id with breaks"));
    EXPECT_EQ(rows.at(4).name->parentWidget()->height(), plain_height);
}

TEST_F(RoomBrowserTest, TheWelcomeShowsTheNicknameOnOneLine) {
    // The nickname follows the same rule as the room names: the break becomes one space.
    world.configure_nickname(QStringLiteral("小\n明"));
    open();
    EXPECT_EQ(status(), QStringLiteral("欢迎你：小 明"));
}

TEST_F(RoomBrowserTest, TheRoomNameFieldTakesWhatTheServerKeepsAndSaysSo) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    EXPECT_EQ(browser->ui().RoomNameHint->text(), QStringLiteral("最多 24 个字"));
    // The limit counts characters, not UTF-16 units. Thirty emoji take 60 units and are cut to 24
    // emoji, which take 48. A limit on units would have kept only twelve. The short name shows
    // that nothing is cut below the limit.
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {QString(30, u'房'), QString(24, u'房')},
        {QStringLiteral("😀").repeated(30), QStringLiteral("😀").repeated(24)},
        {QStringLiteral("周末局"), QStringLiteral("周末局")},
    };
    for (const auto& c : cases) {
        browser->ui().RoomNameEdit->setText(c.typed);
        EXPECT_EQ(browser->ui().RoomNameEdit->text(), c.kept);
    }
    // Typing past the end keeps the first 24.
    browser->ui().RoomNameEdit->setText(QString(24, u'a'));
    browser->ui().RoomNameEdit->setFocus();
    QTest::keyClicks(browser->ui().RoomNameEdit, QStringLiteral("bc"));
    EXPECT_EQ(browser->ui().RoomNameEdit->text(), QString(24, u'a'));
    browser->ui().CreateBtn->click();
    EXPECT_EQ(client().last_of(Op::create_room).options.value("roomName"), QString(24, u'a'));
}

// Long listings ----------------------------------------------------------------

struct CapCase {
    const char* name;
    int entries;
    // Entries the room service already left out.
    qsizetype left_out_by_client;
    // The number of rows in use, which is the number of entries up to 200.
    int shown;
    QString line; // empty: the line is hidden
};

void PrintTo(const CapCase& c, std::ostream* os) {
    *os << c.name;
}

class ListingCap : public RoomBrowserTest, public testing::WithParamInterface<CapCase> {};

// Every entry used to become a row: 100,000 rooms stalled the screen for a
// minute. At most the newest 200 show, with a line saying how many did not.
TEST_P(ListingCap, ShowsAtMostTheKeptRoomsAndSaysHowManyAreLeftOut) {
    const CapCase& c = GetParam();
    world.configure_nickname(QStringLiteral("小明"));
    open();
    QList<room::RoomListing> entries;
    for (int i = 0; i < c.entries; ++i) {
        // The ids are numbered in listing order, so the first and the last row are enough to tell
        // which entries were kept.
        entries.append(FakeRoomClient::listing(QStringLiteral("room-%1").arg(i), 0, 4));
    }
    ASSERT_TRUE(client().last_of(Op::list_rooms).result != nullptr);
    // The result is completed directly here, because complete_listing has no way to pass on how
    // many rooms were left out.
    client().last_of(Op::list_rooms).result->succeed_with_listings(entries, c.left_out_by_client);
    ScreenWorld::settle();
    const auto rows = browser->room_rows();
    ASSERT_EQ(rows.size(), c.shown);
    if (c.shown > 0) {
        EXPECT_EQ(rows.first().name->text(), QStringLiteral("room-0"));
        // The cut is made at the end of the listing: of 260 entries the last row shows room-199.
        EXPECT_EQ(rows.last().name->text(), QStringLiteral("room-%1").arg(c.shown - 1));
    }
    const QLabel* line = browser->left_out_line();
    ASSERT_NE(line, nullptr);
    // The label exists even when there is nothing to say, so the test asks for its visibility and
    // not just whether the pointer is null.
    EXPECT_EQ(line->isVisibleTo(browser.get()), !c.line.isEmpty());
    if (!c.line.isEmpty()) {
        EXPECT_EQ(line->text(), c.line);
        EXPECT_EQ(line->textFormat(), Qt::PlainText);
    }
}

// The number in the line has two sources: entries beyond the 200 rows, as in 260 - 200 = 60, and
// rooms the room service dropped before, as in 99800. Exactly 200 entries with nothing dropped
// leave the line hidden.
INSTANTIATE_TEST_SUITE_P(
    RoomBrowser, ListingCap,
    testing::Values(CapCase{"a_few", 12, 0, 12, {}}, CapCase{"exactly_the_cap", 200, 0, 200, {}},
                    CapCase{"more_than_the_cap", 260, 0, 200,
                            QStringLiteral("只显示最新的 200 个房间，另有 60 个未显示")},
                    CapCase{"kept_by_the_room_service", 200, 99800, 200,
                            QStringLiteral("只显示最新的 200 个房间，另有 99800 个未显示")},
                    CapCase{"none", 0, 0, 0, {}}),
    [](const testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

TEST_F(RoomBrowserTest, RowsAreReusedAndSurplusRowsHidden) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    // Players run from 0 to 4 in a room for 4, and then start again: r4 is full, and r5 is empty
    // once more.
    const auto listing_of = [](int count) {
        QList<room::RoomListing> entries;
        for (int i = 0; i < count; ++i) {
            entries.append(FakeRoomClient::listing(QStringLiteral("r%1").arg(i), i % 5, 4));
        }
        return entries;
    };
    complete_listing(0, listing_of(8));
    // The buttons of the first and longest listing are remembered. The later listings have to show
    // these same objects, first three of them and then five.
    QList<QPushButton*> first_buttons;
    for (const auto& row : browser->room_rows()) {
        first_buttons.append(row.join);
    }
    world.frame_loop.advance(RoomBrowser::LIST_REFRESH_SEC);
    complete_listing(1, listing_of(3));
    ASSERT_EQ(browser->room_rows().size(), 3);
    for (int i = 0; i < 8; ++i) {
        // All eight buttons are still asked after the list shrank to three. Surplus rows must
        // therefore be hidden and kept, not deleted, while room_rows() counts only the rows in
        // use.
        EXPECT_EQ(first_buttons.at(i)->isVisibleTo(browser.get()), i < 3) << i;
    }
    world.frame_loop.advance(RoomBrowser::LIST_REFRESH_SEC);
    complete_listing(2, listing_of(5));
    ASSERT_EQ(browser->room_rows().size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(browser->room_rows().at(i).join, first_buttons.at(i));
        // r4 is full (4/4), the others are not.
        EXPECT_EQ(browser->room_rows().at(i).join->isEnabled(), i != 4) << i;
    }
}

// Release ------------------------------------------------------------------

TEST_F(RoomBrowserTest, AReleasedScreenIgnoresItsPendingRequests) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    browser->ui().CreateBtn->click();
    const auto create = client().last_of(Op::create_room);
    // The screen is released but not yet deleted, so it still exists when the create succeeds. It
    // must neither announce the room nor store it.
    browser->release();
    ASSERT_TRUE(client().succeed_join(create, std::make_shared<test_support::FakeRoom>()));
    ScreenWorld::settle();
    EXPECT_EQ(joined->count(), 0);
    EXPECT_FALSE(world.holder.has_room());
    // Deleting the screen deletes the results it waited for.
    const auto listing = client().last_of(Op::list_rooms);
    // The listing from entry is still unanswered. Unlike a create or join, it has nothing to tidy
    // up later, so its result may go with the screen.
    browser.reset();
    EXPECT_TRUE(listing.result.isNull());
    // Two refresh periods pass without a screen, and the count stays at the one listing from
    // entry.
    world.frame_loop.advance(10.0);
    EXPECT_EQ(client().count_of(Op::list_rooms), 1);
}

// Keyboard -----------------------------------------------------------------

TEST_F(RoomBrowserTest, EnterCreatesAndEscapeGoesBack) {
    world.configure_nickname(QStringLiteral("小明"));
    open();
    QTest::keyClick(browser->ui().RoomNameEdit, Qt::Key_Return);
    EXPECT_EQ(client().count_of(Op::create_room), 1);
    // The create is still waiting at this point, and Escape leaves all the same.
    QTest::keyClick(browser->ui().RoomNameEdit, Qt::Key_Escape);
    EXPECT_EQ(back->count(), 1);
}

// Rejoin after a restart -------------------------------------------------------

class RoomBrowserRejoinTest : public RoomBrowserTest {
protected:
    // The clock is read through this on each call, so a test moves the ticket's time simply by
    // changing now_ms.
    RoomBrowserRejoinTest() : ticket(world.data_dir.path(), [this] { return now_ms; }) {}

    RoomBrowser& open_with_ticket() {
        // The ticket has to be stored before enter, because that is when the screen looks for one.
        EXPECT_EQ(ticket.keep("room7", "tok7"), settings::ConfigError::none);
        world.configure_nickname(QStringLiteral("甲"));
        browser = std::make_unique<RoomBrowser>(services_with_ticket());
        joined = std::make_unique<QSignalSpy>(browser.get(), &RoomBrowser::room_joined);
        back = std::make_unique<QSignalSpy>(browser.get(), &RoomBrowser::back_pressed);
        browser->enter();
        return *browser;
    }

    screens::ScreenServices services_with_ticket() {
        screens::ScreenServices s = world.services();
        s.rejoin_ticket = &ticket;
        return s;
    }

    [[nodiscard]] QPushButton* rejoin_button() const { return browser->ui().RejoinBtn; }
    // The button and its box are judged apart. After a refusal the box still shows a sentence
    // while the button is gone.
    [[nodiscard]] bool offered() const { return rejoin_button()->isVisibleTo(browser.get()); }
    // The offer's own line, or "" while its box is hidden.
    [[nodiscard]] QString rejoin_text() const {
        return browser->ui().RejoinBox->isVisibleTo(browser.get())
                   ? browser->ui().RejoinText->text()
                   : QString();
    }

    // Declared before the ticket, so that the clock already has its value when the ticket is
    // built.
    std::int64_t now_ms = 1'800'000'000'000;
    settings::RejoinTicket ticket;
};

TEST_F(RoomBrowserRejoinTest, OffersToGoBackInWhileTheServerKeepsTheSeat) {
    open_with_ticket();
    // A stored ticket is not enough for an offer: the server is asked first whether it still holds
    // the seat. The room's id is the target, and the token goes along as an option.
    ASSERT_EQ(client().count_of(Op::check_seat_kept), 1);
    const auto check = client().last_of(Op::check_seat_kept);
    EXPECT_EQ(check.target, QStringLiteral("room7"));
    EXPECT_EQ(check.options.value("reconnectionToken").toString(), QStringLiteral("tok7"));
    EXPECT_FALSE(offered()) << "nothing is offered before the server answers";
    EXPECT_EQ(rejoin_text(), QString());
    ASSERT_TRUE(client().succeed(check));
    ScreenWorld::settle();
    ASSERT_TRUE(offered());
    EXPECT_TRUE(rejoin_button()->isEnabled());
    EXPECT_EQ(rejoin_button()->text(), QStringLiteral("重新加入"));
    EXPECT_EQ(rejoin_text(), QStringLiteral("上次的房间还为你保留着座位（座位还保留 20 秒）"));
    EXPECT_EQ(browser->ui().RejoinText->textFormat(), Qt::PlainText);
    // The seconds count down with the frames.
    now_ms += 4'200;
    world.frame_loop.advance(1.0 / 60.0);
    EXPECT_EQ(rejoin_text(), QStringLiteral("上次的房间还为你保留着座位（座位还保留 16 秒）"));
    // The welcome stays in the status line beside the offer.
    EXPECT_EQ(status(), QStringLiteral("欢迎你：甲"));

    rejoin_button()->click();
    ASSERT_EQ(client().count_of(Op::rejoin), 1);
    EXPECT_EQ(client().last_of(Op::rejoin).target, QStringLiteral("room7"));
    EXPECT_EQ(client().last_of(Op::rejoin).root_type, &room::schemas::game_state_type());
    // While the rejoin runs, its button cannot send a second one, and the line tells what is going
    // on instead of counting down.
    EXPECT_FALSE(rejoin_button()->isEnabled());
    EXPECT_EQ(rejoin_text(), QStringLiteral("重新加入中…"));
    auto room = room::Room::make<test_support::FakeRoom>();
    ASSERT_TRUE(client().succeed_join(client().last_of(Op::rejoin), room));
    ScreenWorld::settle();
    EXPECT_EQ(joined->count(), 1);
    EXPECT_EQ(world.holder.room, room);
}

TEST_F(RoomBrowserRejoinTest, SaysPlainlyWhenTheSeatIsGoneAndForgetsTheTicket) {
    open_with_ticket();
    ASSERT_TRUE(client().fail(
        client().last_of(Op::check_seat_kept),
        room::make_error(room::ErrorCode::Matchmaking, QStringLiteral("expired"), 524)));
    ScreenWorld::settle();
    EXPECT_EQ(rejoin_text(), QStringLiteral("上次的房间已不再为你保留座位"));
    EXPECT_FALSE(offered());
    EXPECT_EQ(status(), QStringLiteral("欢迎你：甲"));
    // With the ticket gone, the next visit does not ask about the same lost seat again.
    EXPECT_FALSE(ticket.load().has_value());
}

TEST_F(RoomBrowserRejoinTest, AFailedRejoinSaysWhyAndTheOfferGoes) {
    open_with_ticket();
    ASSERT_TRUE(client().succeed(client().last_of(Op::check_seat_kept)));
    ScreenWorld::settle();
    rejoin_button()->click();
    ASSERT_TRUE(
        client().fail(client().last_of(Op::rejoin),
                      room::make_error(room::ErrorCode::JoinTimeout, QStringLiteral("slow"))));
    ScreenWorld::settle();
    EXPECT_TRUE(rejoin_text().startsWith(QStringLiteral("无法重新加入上次的房间：")))
        << rejoin_text().toStdString();
    // A longer text than the prefix shows that a reason follows it, without fixing its wording
    // here.
    EXPECT_GT(rejoin_text().size(), QStringLiteral("无法重新加入上次的房间：").size());
    EXPECT_FALSE(offered());
    EXPECT_EQ(status(), QStringLiteral("欢迎你：甲"));
    EXPECT_EQ(joined->count(), 0);
    // The ticket is dropped after a timeout as well, so a failed rejoin is not offered a second
    // time.
    EXPECT_FALSE(ticket.load().has_value());
}

TEST_F(RoomBrowserRejoinTest, WhenTheSecondsRunOutTheOfferGoesAndTheTicketIsForgotten) {
    open_with_ticket();
    ASSERT_TRUE(client().succeed(client().last_of(Op::check_seat_kept)));
    ScreenWorld::settle();
    ASSERT_TRUE(offered());
    // Moves the clock by exactly the time the seat is kept. Nothing left already counts as
    // expired, and the screen finds this out from its clock, without another answer from the
    // server.
    now_ms += settings::RejoinTicket::SEAT_KEPT_MS;
    world.frame_loop.advance(1.0 / 60.0);
    EXPECT_FALSE(offered());
    EXPECT_EQ(rejoin_text(), QStringLiteral("上次的房间已不再为你保留座位"));
    EXPECT_FALSE(ticket.load().has_value());
}

TEST_F(RoomBrowserRejoinTest, TakenFromTheTitleMenuItRejoinsWithoutAskingFirst) {
    EXPECT_EQ(ticket.keep("room7", "tok7"), settings::ConfigError::none);
    world.configure_nickname(QStringLiteral("甲"));
    browser = std::make_unique<RoomBrowser>(services_with_ticket());
    joined = std::make_unique<QSignalSpy>(browser.get(), &RoomBrowser::room_joined);
    // This has to come before enter, which chooses between asking about the seat and rejoining at
    // once. The player has already accepted the offer, so the question is skipped.
    browser->rejoin_on_entry();
    browser->enter();
    EXPECT_EQ(client().count_of(Op::check_seat_kept), 0);
    ASSERT_EQ(client().count_of(Op::rejoin), 1);
    EXPECT_EQ(client().last_of(Op::rejoin).target, QStringLiteral("room7"));
    EXPECT_EQ(rejoin_text(), QStringLiteral("重新加入中…"));
    auto room = room::Room::make<test_support::FakeRoom>();
    ASSERT_TRUE(client().succeed_join(client().last_of(Op::rejoin), room));
    ScreenWorld::settle();
    EXPECT_EQ(joined->count(), 1);
}

TEST_F(RoomBrowserRejoinTest, WithoutANicknameThePromptAndTheOfferBothShow) {
    EXPECT_EQ(ticket.keep("room7", "tok7"), settings::ConfigError::none);
    browser = std::make_unique<RoomBrowser>(services_with_ticket());
    // No nickname is set, so entry opens the prompt and also sends the seat check. Neither waits
    // for the other, and the status line keeps asking for the name.
    browser->enter();
    ASSERT_TRUE(client().succeed(client().last_of(Op::check_seat_kept)));
    ScreenWorld::settle();
    EXPECT_TRUE(offered());
    EXPECT_EQ(status(), QStringLiteral("请设置昵称"));
    ASSERT_NE(browser->nickname_popup(), nullptr);
}

TEST_F(RoomBrowserRejoinTest, WithoutATicketNothingIsAskedOrShown) {
    world.configure_nickname(QStringLiteral("甲"));
    // The screen does get a ticket store, but nothing was kept in it. This is the case of an empty
    // store, not of a missing one.
    browser = std::make_unique<RoomBrowser>(services_with_ticket());
    browser->enter();
    EXPECT_EQ(client().count_of(Op::check_seat_kept), 0);
    EXPECT_EQ(rejoin_text(), QString());
    EXPECT_FALSE(offered());
}

} // namespace
