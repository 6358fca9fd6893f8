// The pure rules of a room connection that survives: which closes are won
// back and how often, when a silent connection counts as dead, and what a
// rebuilt state tells its listeners.
#include "room/colyseus/liveness_monitor.h"
#include "room/colyseus/reconnect_policy.h"
#include "room/root_difference.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_state.h"

#include "fake_room.h"

#include <gmock/gmock.h>

#include <ostream>

#include <map>
#include <vector>

namespace room {
namespace {

using schemas::GameStateEntityFields;
using schemas::GameStateFields;
using test_support::FakeRoom;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(ReconnectPolicy, WaitsFrom100MsDoublingToAtMostFiveSeconds) {
    const ReconnectPolicy policy;
    std::vector<int> delays;
    for (int attempt = 1; attempt <= policy.max_attempts; ++attempt) {
        delays.push_back(policy.delay_before_attempt_ms(attempt));
    }
    EXPECT_THAT(delays, ElementsAre(100, 200, 400, 800, 1600, 3200, 5000, 5000, 5000, 5000, 5000,
                                    5000, 5000, 5000, 5000));
}

TEST(ReconnectPolicy, WinsBackOnlyTheClosesThatAreNoEnd) {
    struct Case {
        int code;
        bool reconnect;
    };
    const Case cases[] = {{1000, false}, {1001, true},  {1002, false}, {1005, true},
                          {1006, true},  {1009, false}, {1011, false}, {1012, true},
                          {1013, true},  {4000, false}, {4001, false}, {4002, false},
                          {4003, false}, {4010, true},  {4217, false}, {4321, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReconnectPolicy::close_code_may_reconnect(c.code), c.reconnect) << c.code;
    }
}

class LivenessMonitorTest : public testing::Test {
protected:
    LivenessMonitor monitor{LivenessTiming{.ping_period_ms = 3000, .silence_limit_ms = 10000}};
};

TEST_F(LivenessMonitorTest, PingsAtOnceThenEveryPeriod) {
    monitor.start(1000);
    EXPECT_EQ(monitor.poll(1000), LivenessMonitor::Action::SendPing);
    EXPECT_EQ(monitor.next_poll_ms(), 4000);
    EXPECT_EQ(monitor.poll(3999), LivenessMonitor::Action::None);
    monitor.pong_received(1200);
    EXPECT_EQ(monitor.poll(4000), LivenessMonitor::Action::SendPing);
    EXPECT_EQ(monitor.next_poll_ms(), 7000);
}

TEST_F(LivenessMonitorTest, MeasuresTheRoundTripOfTheAnsweredPing) {
    monitor.start(0);
    ASSERT_EQ(monitor.poll(0), LivenessMonitor::Action::SendPing);
    EXPECT_EQ(monitor.pong_received(23), 23);
    EXPECT_EQ(monitor.round_trip_ms(), 23);
    // An answer nobody asked for measures nothing.
    EXPECT_EQ(monitor.pong_received(50), std::nullopt);
    EXPECT_EQ(monitor.round_trip_ms(), 23);
}

TEST_F(LivenessMonitorTest, AnUnansweredPingIsMeasuredFromWhenItWentOut) {
    monitor.start(0);
    ASSERT_EQ(monitor.poll(0), LivenessMonitor::Action::SendPing);
    monitor.frame_received(2000);
    ASSERT_EQ(monitor.poll(3000), LivenessMonitor::Action::SendPing);
    EXPECT_EQ(monitor.pong_received(3400), 3400);
}

TEST_F(LivenessMonitorTest, TenSecondsOfSilenceIsADeadConnection) {
    monitor.start(0);
    for (std::int64_t now = 0; now < 10000; now += 500) {
        EXPECT_NE(monitor.poll(now), LivenessMonitor::Action::Dead) << now;
    }
    // The last ping went out at 9000; the next thing due is the silence limit.
    EXPECT_EQ(monitor.next_poll_ms(), 10000);
    EXPECT_EQ(monitor.poll(10000), LivenessMonitor::Action::Dead);
    EXPECT_FALSE(monitor.is_running());
    EXPECT_EQ(monitor.next_poll_ms(), std::nullopt);
    EXPECT_EQ(monitor.poll(20000), LivenessMonitor::Action::None);
}

TEST_F(LivenessMonitorTest, AnyFrameKeepsTheConnectionAliveWithoutAPingAnswer) {
    monitor.start(0);
    for (std::int64_t now = 0; now <= 60000; now += 50) {
        monitor.frame_received(now);
        ASSERT_NE(monitor.poll(now), LivenessMonitor::Action::Dead) << now;
    }
    // A frame counts from when it came: silence after the last one still ends
    // it, with the polls made when they are due.
    for (const std::int64_t now : {63000, 66000, 69000, 69999}) {
        EXPECT_NE(monitor.poll(now), LivenessMonitor::Action::Dead) << now;
    }
    EXPECT_EQ(monitor.poll(70000), LivenessMonitor::Action::Dead);
}

TEST_F(LivenessMonitorTest, StartingAgainCountsSilenceFromTheNewConnection) {
    monitor.start(0);
    for (const std::int64_t now : {0, 3000, 6000, 9000}) {
        ASSERT_NE(monitor.poll(now), LivenessMonitor::Action::Dead) << now;
    }
    EXPECT_EQ(monitor.poll(10000), LivenessMonitor::Action::Dead);
    monitor.start(30000);
    EXPECT_EQ(monitor.poll(30000), LivenessMonitor::Action::SendPing);
    for (const std::int64_t now : {33000, 36000, 39000, 39999}) {
        EXPECT_NE(monitor.poll(now), LivenessMonitor::Action::Dead) << now;
    }
    EXPECT_EQ(monitor.poll(40000), LivenessMonitor::Action::Dead);
}

struct HoldUpCase {
    const char* name;
    // The last frame came at 0; the main thread was held up from held_from
    // until resumed, when the overdue poll runs.
    std::int64_t held_from;
    std::int64_t resumed;
};

[[maybe_unused]] void PrintTo(const HoldUpCase& c, std::ostream* os) {
    *os << c.name;
}

class LivenessHoldUpTest : public LivenessMonitorTest,
                           public ::testing::WithParamInterface<HoldUpCase> {};

// A main thread held up longer than the silence limit (a huge refresh, a
// slow sanitizer build) finds the server's frames waiting once it resumes:
// the overdue poll gives no verdict, and the frames that waited keep the
// connection. A server that really went quiet is still found, one silence
// limit after the client could listen again.
TEST_P(LivenessHoldUpTest, AHeldUpMainThreadIsNoSilenceOfTheServer) {
    const HoldUpCase& c = GetParam();
    monitor.start(0);
    std::int64_t now = 0;
    while (now < c.held_from) {
        ASSERT_NE(monitor.poll(now), LivenessMonitor::Action::Dead) << now;
        now = *monitor.next_poll_ms();
    }
    EXPECT_NE(monitor.poll(c.resumed), LivenessMonitor::Action::Dead);
    // The backlog is read: the connection lives on.
    monitor.frame_received(c.resumed + 1);
    EXPECT_NE(monitor.poll(*monitor.next_poll_ms()), LivenessMonitor::Action::Dead);

    // From here on nothing comes: dead at the limit after the last frame, with
    // every poll on time.
    const std::int64_t dead_at = c.resumed + 1 + 10000;
    for (now = *monitor.next_poll_ms(); now < dead_at; now = *monitor.next_poll_ms()) {
        ASSERT_NE(monitor.poll(now), LivenessMonitor::Action::Dead) << now;
    }
    EXPECT_EQ(now, dead_at);
    EXPECT_EQ(monitor.poll(now), LivenessMonitor::Action::Dead);
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, LivenessHoldUpTest,
    ::testing::Values(HoldUpCase{"HeldFromTheStartPastTheLimit", 0, 12000},
                      HoldUpCase{"HeldAfterSomeQuietPastTheLimit", 6000, 19000},
                      HoldUpCase{"HeldOverTheDeadline", 9000, 10600},
                      HoldUpCase{"HeldForAMinute", 3000, 63000}),
    [](const ::testing::TestParamInfo<HoldUpCase>& info) { return std::string(info.param.name); });

TEST_F(LivenessMonitorTest, TimerJitterWithinTheToleranceIsNoHoldUp) {
    monitor.start(0);
    std::int64_t now = 0;
    // Every poll a little late: silence is still counted, dead after the limit.
    while (true) {
        const auto action = monitor.poll(now);
        if (action == LivenessMonitor::Action::Dead) {
            break;
        }
        now = *monitor.next_poll_ms() + 40;
        ASSERT_LT(now, 20000) << "never found dead";
    }
    EXPECT_GE(now, 10000);
    EXPECT_LE(now, 10040);
}

// A lobby with two seats, two figures and a kill feed, as the tests change it.
void fill(FakeRoom& room) {
    room.set_field(GameStateFields::phase, FakeRoom::text("playing"));
    room.set_field(GameStateFields::humanCount, FakeRoom::number(4));
    room.add_seat("s1", "甲", true);
    room.add_seat("s2", "乙", false);
    room.set_entity_field("e1", GameStateEntityFields::x, FakeRoom::number(10));
    room.set_entity_field("e2", GameStateEntityFields::x, FakeRoom::number(20));
    room.set_kill_feed({"游戏开始！"});
}

std::vector<QString> keys_of(const std::vector<std::pair<QString, FieldChange>>& changes) {
    std::vector<QString> keys;
    for (const auto& [key, change] : changes) {
        keys.push_back(key);
    }
    return keys;
}

TEST(RootDifference, AnIdenticalRebuiltStateNotifiesNothing) {
    FakeRoom before;
    FakeRoom after;
    fill(before);
    fill(after);
    const RootSnapshot snapshot = RootSnapshot::of(before.root());
    EXPECT_THAT(root_differences(snapshot, after.root()), IsEmpty());
}

TEST(RootDifference, PlainFieldsThatDifferAreReplacedWithBothValues) {
    FakeRoom before;
    FakeRoom after;
    fill(before);
    fill(after);
    after.set_field(GameStateFields::phase, FakeRoom::text("finished"));
    after.set_field(GameStateFields::winnerEntityId, FakeRoom::text("e1"));
    after.clear_field(GameStateFields::humanCount);
    const auto changes = root_differences(RootSnapshot::of(before.root()), after.root());
    EXPECT_THAT(keys_of(changes),
                ElementsAre("phase:replace", "humanCount:replace", "winnerEntityId:replace"));
    EXPECT_EQ(changes[0].second.value.toString(), QStringLiteral("finished"));
    EXPECT_EQ(changes[0].second.previous.toString(), QStringLiteral("playing"));
    EXPECT_FALSE(changes[1].second.value.isValid());
    EXPECT_EQ(changes[1].second.previous.toDouble(), 4.0);
}

TEST(RootDifference, MapItemsThatWentOrCameAreRemovedOrAddedByKey) {
    FakeRoom before;
    FakeRoom after;
    fill(before);
    fill(after);
    after.remove_entity("e1");
    after.set_entity_field("e3", GameStateEntityFields::x, FakeRoom::number(30));
    // A figure that only moved is told by the whole-state event alone.
    after.set_entity_field("e2", GameStateEntityFields::x, FakeRoom::number(25));
    const auto changes = root_differences(RootSnapshot::of(before.root()), after.root());
    EXPECT_THAT(keys_of(changes), ElementsAre("entities:remove", "entities:change", "entities:add",
                                              "entities:change"));
    EXPECT_EQ(changes[0].second.key.toString(), QStringLiteral("e1"));
    EXPECT_EQ(changes[0].second.previous.toMap().value("x").toDouble(), 10.0);
    EXPECT_EQ(changes[2].second.key.toString(), QStringLiteral("e3"));
}

TEST(RootDifference, ListItemsByPositionAndACollectionThatCame) {
    FakeRoom before;
    FakeRoom after;
    fill(before);
    fill(after);
    after.set_kill_feed({"游戏开始！", "#7是人类，出局！"});
    after.add_bomb("e1", "e2");
    const auto changes = root_differences(RootSnapshot::of(before.root()), after.root());
    EXPECT_THAT(keys_of(changes), ElementsAre("killFeed:add", "killFeed:change", "bombs:replace",
                                              "bombs:add", "bombs:change"));
    EXPECT_EQ(changes[0].second.key.toInt(), 1);
    EXPECT_EQ(changes[0].second.value.toString(), QStringLiteral("#7是人类，出局！"));
}

TEST(RootDifference, AReplacedPrimitiveItemIsAChangeOfTheCollection) {
    FakeRoom before;
    FakeRoom after;
    before.set_kill_feed({"一", "二"});
    after.set_kill_feed({"一", "三"});
    const auto changes = root_differences(RootSnapshot::of(before.root()), after.root());
    ASSERT_THAT(keys_of(changes), ElementsAre("killFeed:change"));
    EXPECT_EQ(changes[0].second.value.toString(), QStringLiteral("三"));
    EXPECT_EQ(changes[0].second.previous.toString(), QStringLiteral("二"));
}

} // namespace
} // namespace room
