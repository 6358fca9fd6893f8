/*
 * Checks the event feed's merge with short scripted lists, where the expected lines, times, cues
 * and kill notes can be worked out by hand. A test sets the clock, appends local lines or changes
 * the room's kill feed, calls merge(), and then reads what the recording views received. Two kinds
 * of memory matter throughout: a stamp belongs to a text at one index and fixes its time and
 * place, while first sight belongs to the text alone and decides cues and kill notes. Changes to
 * the room or the feed show up in lines() only after another merge().
 */
#include "match/event_feed.h"

#include "fake_room.h"
#include "platform/clock.h"
#include "recording_views.h"
#include "room/schemas/game_state.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using GS = room::schemas::GameStateFields;
using test_support::FakeRoom;

// The victim's number has a leading zero, so it confirms a stored target of "7" only because the
// two are compared as integers.
const QString EXPLOSION_HUMAN = QStringLiteral("炸弹爆炸，被炸的#07是人类，出局！");

class EventFeedTest : public ::testing::Test {
protected:
    // A merge, shown as the match controller shows it: the kill note (which
    // uses the target's number up), then the lines.
    void merge() {
        // The field is passed as the state holds it, so an absent list and an empty one reach the
        // feed as different things. The tests below depend on that difference.
        const match::EventFeed::View view =
            feed.merge(room.root().field(GS::killFeed), last_target);
        if (view.kill_note) {
            last_target.clear();
            map.set_self_foot_note(view.kill_note->text, view.kill_note->colour);
        }
        ui.set_feed_lines(view.lines);
    }
    QStringList lines() const { return ui.last_feed_lines(); }
    // The milliseconds decide the sort order and the text is what gets displayed. The clock holds
    // them separately, so a test has to keep the two in step itself.
    void at(std::int64_t ms, const QString& time_text) {
        clock.set_ms(ms);
        clock.set_time_of_day_text(time_text);
    }

    // Tests that never call at() run on the clock's starting time, which is why their expected
    // lines begin with [12:00:00]. The clock must stay declared before the feed, because members
    // are initialised in declaration order and the feed is built from it.
    platform::ManualClock clock;
    test_support::RecordingGameMap map;
    test_support::RecordingGameUi ui;
    QStringList cues;
    match::EventFeed feed{clock, [this](const QString& c) { cues.append(c); }};
    FakeRoom room;
    QString last_target;
};

TEST_F(EventFeedTest, ShowsServerAndLocalLinesWithTheirTimes) {
    at(1000, QStringLiteral("10:00:01"));
    feed.append_local(QStringLiteral("本地一"));
    at(2000, QStringLiteral("10:00:02"));
    room.set_kill_feed({QStringLiteral("甲"), QStringLiteral("乙")});
    merge();
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("[10:00:01] 本地一"), QStringLiteral("[10:00:02] 甲"),
                           QStringLiteral("[10:00:02] 乙")}));
}

// The merge at 9000 ms finds both texts at the indexes where they were stamped at 1000 ms, so they
// still read 10:00:01. The cue stays at one because the text has been seen before.
TEST_F(EventFeedTest, UnchangedListKeepsTimesAndOrderAndPlaysNothingAgain) {
    at(1000, QStringLiteral("10:00:01"));
    room.set_kill_feed({QStringLiteral("炸弹爆炸了"), QStringLiteral("乙")});
    merge();
    const QStringList first = lines();
    ASSERT_EQ(cues, QStringList{QStringLiteral("explosion")});
    at(9000, QStringLiteral("10:00:09"));
    merge();
    EXPECT_EQ(lines(), first);
    EXPECT_EQ(cues.size(), 1);
}

TEST_F(EventFeedTest, ServerLineFirstSeenAfterLocalLineSortsAfterIt) {
    at(1000, QStringLiteral("10:00:01"));
    room.set_kill_feed({QStringLiteral("旧")});
    merge();
    at(2000, QStringLiteral("10:00:02"));
    feed.append_local(QStringLiteral("本地"));
    // The server put a line in front of the old one; both are new at their
    // index, so both sort after the local line, in the server's order.
    room.set_kill_feed({QStringLiteral("新"), QStringLiteral("旧")});
    // The old line moves from index 0 to index 1 and is stamped again, at 2000.001. The new line
    // at index 0 gets exactly 2000, the same key as the local line, and comes second only because
    // the local line was made earlier.
    merge();
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("[10:00:02] 本地"), QStringLiteral("[10:00:02] 新"),
                           QStringLiteral("[10:00:02] 旧")}));
}

TEST_F(EventFeedTest, IndexAddsThousandthsOfAMillisecondToTheSortKey) {
    at(1000, QStringLiteral("10:00:01"));
    room.set_kill_feed({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    merge();
    // Appended in the same millisecond: after index 0 (equal key, made
    // earlier), before indexes 1 and 2 (1000.001 and 1000.002).
    feed.append_local(QStringLiteral("本地"));
    merge();
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("[10:00:01] 甲"), QStringLiteral("[10:00:01] 本地"),
                           QStringLiteral("[10:00:01] 乙"), QStringLiteral("[10:00:01] 丙")}));
}

// Stamps go by index and text, so both lines are kept, but cues go by text alone, so the second
// copy is silent.
TEST_F(EventFeedTest, EqualTextsAtTwoIndexesShowTwiceAndPlayOnce) {
    room.set_kill_feed({QStringLiteral("被灾害杀死"), QStringLiteral("被灾害杀死")});
    merge();
    EXPECT_EQ(lines().size(), 2);
    EXPECT_EQ(cues, QStringList{QStringLiteral("disaster-death")});
}

TEST_F(EventFeedTest, LineThatLeavesAndComesBackKeepsItsStampAtItsOldIndexOnly) {
    at(1000, QStringLiteral("10:00:01"));
    room.set_kill_feed({QStringLiteral("甲"), QStringLiteral("炸弹爆炸")});
    merge();
    at(2000, QStringLiteral("10:00:02"));
    // The list is shortened but not emptied. An empty list would drop the stamp of the line that
    // left, and the line could not come back with its 10:00:01.
    room.set_kill_feed({QStringLiteral("甲")});
    merge();
    at(3000, QStringLiteral("10:00:03"));
    room.set_kill_feed({QStringLiteral("甲"), QStringLiteral("炸弹爆炸")});
    merge();
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("[10:00:01] 甲"),
                                    QStringLiteral("[10:00:01] 炸弹爆炸")}));
    // At another index it is stamped anew, but plays no cue again.
    at(4000, QStringLiteral("10:00:04"));
    room.set_kill_feed({QStringLiteral("炸弹爆炸")});
    merge();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("[10:00:04] 炸弹爆炸")});
    EXPECT_EQ(cues, QStringList{QStringLiteral("explosion")});
}

// An empty list clears both stores, so the same text counts as new afterwards: it gets the later
// time and plays its cue a second time.
TEST_F(EventFeedTest, EmptyListForgetsEverythingSeen) {
    at(1000, QStringLiteral("10:00:01"));
    room.set_kill_feed({QStringLiteral("因为试图谋杀机器人")});
    merge();
    room.set_kill_feed({});
    merge();
    EXPECT_EQ(feed.stamp_count(), 0U);
    EXPECT_EQ(feed.first_seen_count(), 0U);
    at(5000, QStringLiteral("10:00:05"));
    room.set_kill_feed({QStringLiteral("因为试图谋杀机器人")});
    merge();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("[10:00:05] 因为试图谋杀机器人")});
    EXPECT_EQ(cues, (QStringList{QStringLiteral("punished"), QStringLiteral("punished")}));
}

// An absent list is not an empty one. The server's line disappears from the display, yet its stamp
// and its first sight stay stored.
TEST_F(EventFeedTest, AbsentListKeepsStoresAndShowsLocalLines) {
    room.set_kill_feed({QStringLiteral("甲")});
    merge();
    room.clear_field(GS::killFeed);
    feed.append_local(QStringLiteral("本地"));
    merge();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("[12:00:00] 本地")});
    EXPECT_EQ(feed.stamp_count(), 1U);
    EXPECT_EQ(feed.first_seen_count(), 1U);
}

// The only real text sits at index 2, behind an empty string and an element without a value.
// Neither of those shows a line or makes a stamp.
TEST_F(EventFeedTest, MissingAndEmptyElementsAreSkipped) {
    room.add_kill_line(QString());
    room.add_none_kill_line();
    room.add_kill_line(QStringLiteral("甲"));
    merge();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("[12:00:00] 甲")});
    EXPECT_EQ(feed.stamp_count(), 1U);
}

// Cues come in the fixed order in which the fragments are checked, not in text order: the disaster
// fragment stands before the punishment fragment here, but its cue comes last.
TEST_F(EventFeedTest, CueFragmentsAreIndependent) {
    room.set_kill_feed({QStringLiteral("炸弹爆炸，他也被灾害杀死，因为试图谋杀机器人")});
    merge();
    EXPECT_EQ(cues, (QStringList{QStringLiteral("explosion"), QStringLiteral("punished"),
                                 QStringLiteral("disaster-death")}));
}

// The stored text is the target's number before the merge. A null note also means that the stored
// number must survive the merge unchanged.
struct KillCase {
    const char* name;
    const char* line;
    const char* stored;
    const char* note; // expected foot note, or null for none
};

// Test names show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class KillConfirmationTest : public EventFeedTest,
                             public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillConfirmationTest, ComparesNumbersAsIntegers) {
    const KillCase& c = GetParam();
    last_target = QString::fromUtf8(c.stored);
    room.set_kill_feed({QString::fromUtf8(c.line)});
    merge();
    // Every line in the table contains the explosion fragment, so the cue sounds whether or not
    // the kill is confirmed.
    EXPECT_EQ(cues.count(QStringLiteral("explosion")), 1);
    if (c.note == nullptr) {
        EXPECT_EQ(map.count(QStringLiteral("set_self_foot_note")), 0);
        EXPECT_EQ(last_target, QString::fromUtf8(c.stored));
        return;
    }
    const QVariantList note = map.last(QStringLiteral("set_self_foot_note"));
    ASSERT_EQ(note.size(), 2);
    EXPECT_EQ(note[0].toString(), QString::fromUtf8(c.note));
    EXPECT_EQ(note[1], test_support::colour_variant({0.95, 0.2, 0.2, 1.0}));
    EXPECT_TRUE(last_target.isEmpty());
    // Once: the same text again confirms nothing more.
    last_target = QString::fromUtf8(c.stored);
    // The target is stored again before this merge, so its number would match once more. Only the
    // memory of the text keeps a second note from appearing.
    merge();
    EXPECT_EQ(map.count(QStringLiteral("set_self_foot_note")), 1);
}

// The note repeats the victim's number as the server wrote it, apart from trimmed spaces, so "+5"
// matches a stored "5" but is shown as "#+5". The 30-digit case fits no built-in integer type, so
// the comparison can't go through one. With an earlier "#3", the extracted piece runs from "3"
// through the later "#7" and is no number at all.
INSTANTIATE_TEST_SUITE_P(
    Lines, KillConfirmationTest,
    ::testing::Values(
        KillCase{"LeadingZerosKeptInNote", "炸弹爆炸，被炸的#07是人类，出局！", "7",
                 "你成功击杀了 #07"},
        KillCase{"SpacesTrimmed", "炸弹爆炸，被炸的# 12 是人类，出局！", "12", "你成功击杀了 #12"},
        KillCase{"SignedNumbers", "炸弹爆炸，被炸的#+5是人类，出局！", "5", "你成功击杀了 #+5"},
        KillCase{"NumberBeyondMachineIntegers",
                 "炸弹爆炸，被炸的#123456789012345678901234567890是人类，出局！",
                 "0123456789012345678901234567890", "你成功击杀了 #123456789012345678901234567890"},
        KillCase{"OtherNumber", "炸弹爆炸，被炸的#8是人类，出局！", "7", nullptr},
        KillCase{"StoredEmpty", "炸弹爆炸，被炸的#7是人类，出局！", "", nullptr},
        KillCase{"VictimNotANumber", "炸弹爆炸，被炸的#七是人类，出局！", "7", nullptr},
        KillCase{"StoredNotANumber", "炸弹爆炸，被炸的#7是人类，出局！", "7a", nullptr},
        KillCase{"RobotVictim", "炸弹爆炸，被炸的#7是机器人", "7", nullptr},
        // The number runs from the text's first "#" to the first "是" after it.
        KillCase{"EarlierHashInTheText", "#3的炸弹爆炸，被炸的#7是人类，出局！", "7", nullptr},
        KillCase{"NoIsWordAfterTheHash", "是人类，出局！炸弹爆炸，被炸的#7", "7", nullptr}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// The two texts differ, so each has its own first sight. The target must be stored again in
// between, because merge() clears it after a confirmed kill.
TEST_F(EventFeedTest, LaterExplosionOfAHumanStillStoredIsConfirmedToo) {
    last_target = QStringLiteral("7");
    room.set_kill_feed({EXPLOSION_HUMAN});
    merge();
    last_target = QStringLiteral("7");
    room.add_kill_line(QStringLiteral("炸弹爆炸，被炸的#7是人类，出局！（又一次）"));
    merge();
    EXPECT_EQ(map.count(QStringLiteral("set_self_foot_note")), 2);
}

// A server that keeps its newest 20 lines moves every line to a new index
// at each new one, so each new line makes 20 stamps. In a flood of lines the
// stamps of lines that left are kept only up to their allowance, and the
// feed still shows the server's lines as they stand.
TEST_F(EventFeedTest, StampsOfLinesThatLeftAreKeptOnlyUpToTheirAllowance) {
    QStringList lines;
    for (int i = 0; i < 2'000; ++i) {
        // The time text advances once per 100 lines, so the last merge, with i = 1999, is shown as
        // 10:00:19.
        at(1'000 + i, QStringLiteral("10:00:%1").arg(i / 100, 2, 10, QLatin1Char('0')));
        lines.append(QStringLiteral("第%1行").arg(i));
        if (lines.size() > 20) {
            lines.removeFirst();
        }
        room.set_kill_feed(lines);
        merge();
        // The bound is the 20 lines still in the list plus the allowance for departed ones.
        // Without pruning, the run would pile up 20 stamps from the first 20 merges and 1980 * 20
        // = 39,600 from the rest.
        ASSERT_LE(feed.stamp_count(), 20 + match::EventFeed::MAX_DEPARTED_STAMPS) << i;
    }
    // Guards the other side: dropping stamps as soon as their lines leave would satisfy the upper
    // bound but lose the times of lines that come back.
    EXPECT_GT(feed.stamp_count(), match::EventFeed::MAX_DEPARTED_STAMPS / 2);
    ASSERT_EQ(lines.size(), 20);
    QStringList expected;
    for (const QString& line : lines) {
        // All 20 lines moved to a new index at the last merge, so they share its time whenever
        // they first arrived.
        expected.append(QStringLiteral("[10:00:19] ") + line);
    }
    // The local list hides the fixture's method of the same name, hence the explicit this.
    EXPECT_EQ(this->lines(), expected);
}

// Only the newest lines are shown, and only as many local lines are kept.
TEST_F(EventFeedTest, ShowsOnlyTheNewestLines) {
    const auto limit = static_cast<int>(match::EventFeed::MAX_FEED_LINES);
    for (int i = 0; i < limit + 50; ++i) {
        feed.append_local(QStringLiteral("本地%1").arg(i));
    }
    room.set_kill_feed({QStringLiteral("甲")});
    merge();
    ASSERT_EQ(lines().size(), limit);
    // There are limit + 50 local lines and one server line, so 51 must go: numbers 0 to 50. The
    // feed still stores number 50, since it keeps as many local lines as the limit, but the
    // server's line takes its place on display.
    EXPECT_EQ(lines().first(), QStringLiteral("[12:00:00] 本地51"));
    EXPECT_EQ(lines().last(), QStringLiteral("[12:00:00] 甲"));
    EXPECT_EQ(feed.local_line_count(), match::EventFeed::MAX_FEED_LINES);
}

// clear_local() leaves the server's stamps alone, so its lines keep their times, while clear_all()
// empties the local lines and both stores.
TEST_F(EventFeedTest, ClearingDropsLocalLinesAndOnLeaveTheStores) {
    feed.append_local(QStringLiteral("本地"));
    room.set_kill_feed({QStringLiteral("甲")});
    merge();
    feed.clear_local();
    EXPECT_EQ(feed.local_line_count(), 0U);
    EXPECT_EQ(feed.stamp_count(), 1U);
    feed.append_local(QStringLiteral("本地"));
    feed.clear_all();
    EXPECT_EQ(feed.local_line_count(), 0U);
    EXPECT_EQ(feed.stamp_count(), 0U);
    EXPECT_EQ(feed.first_seen_count(), 0U);
}

} // namespace
