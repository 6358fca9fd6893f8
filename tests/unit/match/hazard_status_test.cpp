/*
 * Checks how hazard and oath phases in the room's state become a bar, a banner, a disaster overlay
 * and a warning cue. A refresh reads the phases and remembers them; the banner is then made from
 * what was remembered, so the update must run before top_banner(). Between refreshes, step_frame()
 * counts the hazard's display seconds down locally. The fixture's show() overloads pass each
 * result to a recording map, where the tests read it back.
 */
#include "fake_room.h"
#include "match/hazard_status.h"
#include "recording_views.h"
#include "room/schemas/game_state.h"
#include "room/schemas/shelter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using GS = room::schemas::GameStateFields;
using match::BannerPhase;
using match::HazardPhase;
using match::HazardStatus;
using match::TopBannerView;
using test_support::colour_variant;
using test_support::FakeRoom;

QVariantList colour(const match::Rgba& rgba) {
    return colour_variant(rgba).toList();
}

// A phase as the recording map keeps it.
template <typename Phase> QVariant phase(Phase value) {
    return QVariant::fromValue(value);
}

class HazardStatusTest : public ::testing::Test {
protected:
    // Sets both phases and both times at once, so a test moving to a new hazard phase also states
    // the oath phase anew. A test that never calls this leaves the four fields absent.
    void phases(const QString& oath, double oath_sec, const QString& hazard, double hazard_sec) {
        room.set_field(GS::oathPhase, FakeRoom::text(oath));
        room.set_field(GS::oathRemainingSec, FakeRoom::number(oath_sec));
        room.set_field(GS::disasterPhase, FakeRoom::text(hazard));
        room.set_field(GS::disasterRemainingSec, FakeRoom::number(hazard_sec));
    }
    QVariantList bar() const { return map.last(QStringLiteral("set_banner_cd_bar")); }
    // The last bar, its ratio compared to a few units in the last place.
    void expect_bar(bool visible, double ratio, const match::Rgba& rgba) const {
        const QVariantList shown = bar();
        // A failed ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_EQ(shown.size(), 3);
        EXPECT_EQ(shown[0].toBool(), visible);
        EXPECT_DOUBLE_EQ(shown[1].toDouble(), ratio);
        EXPECT_EQ(shown[2].toList(), colour(rgba));
    }
    // The last banner; the idle default when none was set.
    TopBannerView banner() const {
        const std::optional<TopBannerView> last = map.last_top_banner();
        if (!last) {
            // ASSERT macros return without a value and so can't be used in a function that returns
            // a banner. The failure is recorded and a default banner is returned instead.
            ADD_FAILURE() << "no banner was set";
        }
        return last.value_or(TopBannerView{});
    }
    // What the status returns, shown on the recording map as the match
    // controller shows it.
    void show(const match::BannerBarView& bar) { map.set_banner_cd_bar(bar); }
    void show(const match::TopBannerView& top) { map.set_top_banner(top); }
    void show(const match::DisasterView& disaster) { map.set_disaster(disaster); }
    void show(const HazardStatus::Countdown& countdown) {
        map.set_banner_cd_bar(countdown.bar);
        map.set_top_banner(countdown.banner);
    }
    // An unset part leaves the map untouched, so counting calls on the map shows whether a frame
    // gave a bar or a banner.
    void show(const HazardStatus::Frame& frame) {
        if (frame.bar) {
            map.set_banner_cd_bar(*frame.bar);
        }
        if (frame.banner) {
            map.set_top_banner(*frame.banner);
        }
    }

    FakeRoom room;
    // Tests change these lengths after the status has been built, and the status must see the
    // change. The timing must also stay declared before the status, which is initialised from it.
    match::MatchTiming timing;
    test_support::RecordingGameMap map;
    QStringList cues;
    HazardStatus status{timing, [this](const QString& c) { cues.append(c); },
                        [](const QString& action) {
                            // Only the action "oath" yields J, so a banner that names J also
                            // proves which action was asked for.
                            return action == u"oath" ? QStringLiteral("J") : QStringLiteral("?");
                        }};
};

struct BarCase {
    const char* name;
    const char* oath;
    double oath_sec;
    const char* hazard;
    double hazard_sec;
    bool visible;
    double ratio;
    match::Rgba colour;
};

[[maybe_unused]] void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class PhaseBarTest : public HazardStatusTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(PhaseBarTest, TheFirstPhaseThatHoldsGivesTheBar) {
    const BarCase& c = GetParam();
    // The four lengths differ, so the ratio tells which one was used: 2 seconds of cool-down give
    // 2 / 8 = 0.25, while 3 seconds of responding give 3 / 4 = 0.75.
    timing.oath_response_sec = 4.0;
    timing.oath_cd_sec = 8.0;
    timing.disaster_warning_sec = 5.0;
    timing.disaster_disaster_sec = 10.0;
    phases(c.oath, c.oath_sec, c.hazard, c.hazard_sec);
    show(status.update_phase_and_bar(room.root()));
    expect_bar(c.visible, c.ratio, c.colour);
}

// A hazard with time left wins over the oath phase. A warning with 0 seconds left gives way to it,
// so 1 second of responding shows 1 / 4 = 0.25. A disaster of 30 seconds against a length of 10 is
// capped at 1.0, and unknown words give no bar.
INSTANTIATE_TEST_SUITE_P(
    Phases, PhaseBarTest,
    ::testing::Values(
        BarCase{"Warning", "idle", 0, "warning", 2.5, true, 0.5, HazardStatus::WARNING_BAR_COLOUR},
        BarCase{"WarningOverResponding", "responding", 2, "warning", 5, true, 1.0,
                HazardStatus::WARNING_BAR_COLOUR},
        BarCase{"Disaster", "cd", 4, "disaster", 2.5, true, 0.25,
                HazardStatus::DISASTER_BAR_COLOUR},
        BarCase{"DisasterLongerThanItsLengthIsFull", "idle", 0, "disaster", 30, true, 1.0,
                HazardStatus::DISASTER_BAR_COLOUR},
        BarCase{"WarningWithNothingLeftGivesTheOathBar", "responding", 1, "warning", 0, true, 0.25,
                HazardStatus::RESPONDING_BAR_COLOUR},
        BarCase{"Responding", "responding", 3, "calm", 0, true, 0.75,
                HazardStatus::RESPONDING_BAR_COLOUR},
        BarCase{"RespondingWithNoSecondsLeft", "responding", 0, "calm", 0, false, 0.0,
                HazardStatus::NO_BAR_COLOUR},
        BarCase{"CoolDown", "cd", 2, "calm", 0, true, 0.25, HazardStatus::OATH_CD_BAR_COLOUR},
        BarCase{"Idle", "idle", 5, "calm", 7, false, 0.0, HazardStatus::NO_BAR_COLOUR},
        BarCase{"UnknownWords", "sleeping", 5, "storm", 7, false, 0.0,
                HazardStatus::NO_BAR_COLOUR}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// The floor keeps a zero length from being a divisor: 0.0005 / 0.001 = 0.5.
TEST_F(HazardStatusTest, PhaseLengthsOfZeroCountAsAThousandthOfASecond) {
    timing.oath_response_sec = 0.0;
    phases("responding", 0.0005, "calm", 0);
    show(status.update_phase_and_bar(room.root()));
    EXPECT_DOUBLE_EQ(bar()[1].toDouble(), 0.5);
}

// Nothing is set in the room, so this covers a state whose phase fields have not arrived: no bar,
// no banner, no shelters, zero seconds and no cue.
TEST_F(HazardStatusTest, AbsentPhasesReadAsIdleAndCalm) {
    show(status.update_phase_and_bar(room.root()));
    show(status.top_banner(false));
    show(status.disaster(room.root()));
    expect_bar(false, 0.0, HazardStatus::NO_BAR_COLOUR);
    EXPECT_EQ(banner(), (TopBannerView{false, QString(), false, BannerPhase::Idle}));
    EXPECT_EQ(map.last(QStringLiteral("set_disaster")),
              (QVariantList{phase(HazardPhase::Calm), 0.0, QVariantList{}}));
    EXPECT_TRUE(cues.isEmpty());
}

struct CountdownCase {
    double remaining_sec;
    double ratio;
    const char* text;
};

class CountdownTest : public HazardStatusTest,
                      public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, BarIsFullAtThreeSecondsAndTheTextRoundsUp) {
    const CountdownCase& c = GetParam();
    // The countdown is made from the seconds alone, through a static call, so no refresh has to
    // come first.
    show(HazardStatus::start_countdown(c.remaining_sec));
    expect_bar(true, c.ratio, HazardStatus::COUNTDOWN_BAR_COLOUR);
    EXPECT_EQ(banner(),
              (TopBannerView{true, QString::fromUtf8(c.text), false, BannerPhase::Warning}));
}

// The ratio is the remaining time over 3 seconds, capped at 1.0: 2.4 / 3 = 0.8, while 4.5 still
// shows a full bar. The text rounds up, so 0.3 seconds reads as 1 and not 0.
INSTANTIATE_TEST_SUITE_P(Countdowns, CountdownTest,
                         ::testing::Values(CountdownCase{2.4, 0.8, "游戏即将在 3 秒后开始"},
                                           CountdownCase{4.5, 1.0, "游戏即将在 5 秒后开始"},
                                           CountdownCase{3.0, 1.0, "游戏即将在 3 秒后开始"},
                                           CountdownCase{0.3, 0.1, "游戏即将在 1 秒后开始"}));

TEST_F(HazardStatusTest, AWarningBarShrinksFrameByFrameAndIsGoneAfterItsLength) {
    timing.disaster_warning_sec = 5.0;
    phases("idle", 0, "warning", 5.0);
    show(status.update_phase_and_bar(room.root()));
    expect_bar(true, 1.0, HazardStatus::WARNING_BAR_COLOUR);
    EXPECT_EQ(cues, QStringList{"disaster-warning"});

    // Frames of 1/64 s keep the arithmetic exact: 320 frames are 5 seconds.
    double last_ratio = 1.0;
    for (int frame = 1; frame < 320; ++frame) {
        show(status.step_frame(1.0 / 64, true, 0.0));
        const QVariantList shown = bar();
        ASSERT_TRUE(shown[0].toBool()) << "frame " << frame;
        ASSERT_LT(shown[1].toDouble(), last_ratio) << "frame " << frame;
        // After 160 frames, for example, half of the 320 are left and the ratio is 0.5.
        EXPECT_DOUBLE_EQ(shown[1].toDouble(), (320 - frame) / 320.0);
        last_ratio = shown[1].toDouble();
        // Refreshes with the server's seconds in between do not restart it.
        if (frame % 20 == 0) {
            // The room still says 5.0 seconds here. Taking that value again would make the bar
            // jump back to full, so a refresh within the same phase must keep the local count.
            show(status.update_phase_and_bar(room.root()));
            ASSERT_NEAR(bar()[1].toDouble(), last_ratio, 1e-9);
        }
    }
    // One frame of time is left after the loop. The first step here uses it up, and the next two
    // check that the count stays at zero. The hidden bar keeps the warning colour, whereas a
    // refresh without a phase gives the colour for no bar.
    for (int frame = 0; frame < 3; ++frame) {
        show(status.step_frame(1.0 / 64, true, 0.0));
        expect_bar(false, 0.0, HazardStatus::WARNING_BAR_COLOUR);
    }
    EXPECT_EQ(status.disaster_display_sec(), 0.0);
    EXPECT_EQ(cues, QStringList{"disaster-warning"});
}

TEST_F(HazardStatusTest, EachChangeOfHazardPhaseRestartsTheDisplaySeconds) {
    phases("idle", 0, "warning", 4.0);
    show(status.update_phase_and_bar(room.root()));
    show(status.step_frame(1.0, true, 0.0));
    EXPECT_DOUBLE_EQ(status.disaster_display_sec(), 3.0);

    phases("idle", 0, "disaster", 5.0);
    show(status.update_phase_and_bar(room.root()));
    EXPECT_DOUBLE_EQ(status.disaster_display_sec(), 5.0);
    // The seconds run down outside play as well. Of 5 seconds 3 are left, and 3 / 5 gives the 0.6
    // expected next, measured against the default disaster length.
    show(status.step_frame(2.0, false, 0.0));
    expect_bar(true, 0.6, HazardStatus::DISASTER_BAR_COLOUR);

    phases("idle", 0, "calm", 15.0);
    show(status.update_phase_and_bar(room.root()));
    map.clear();
    show(status.step_frame(1.0, true, 0.0));
    // In calm the frame step leaves the bar to the refresh.
    EXPECT_EQ(map.count(QStringLiteral("set_banner_cd_bar")), 0);
    // Neither the disaster nor the calm that followed added a cue; only the change to a warning
    // did.
    EXPECT_EQ(cues, QStringList{"disaster-warning"});
}

TEST_F(HazardStatusTest, AFinishedMatchMakesTheNextWarningAChangeAgain) {
    phases("idle", 0, "warning", 5.0);
    show(status.update_phase_and_bar(room.root()));
    // The room keeps its warning throughout. Only forgetting the last phase makes the next refresh
    // treat it as a change, and so the cue sounds twice.
    status.reset_for_finished();
    EXPECT_EQ(status.last_disaster_phase(), std::nullopt);
    EXPECT_EQ(status.disaster_display_sec(), 0.0);
    // The frame step of a finished room shows no hazard bar.
    map.clear();
    show(status.step_frame(1.0, false, 0.0));
    EXPECT_EQ(map.count(QStringLiteral("set_banner_cd_bar")), 0);
    show(status.update_phase_and_bar(room.root()));
    EXPECT_EQ(cues, (QStringList{"disaster-warning", "disaster-warning"}));
}

TEST_F(HazardStatusTest, TheFrameStepShowsTheCountdownWhilePlayBegins) {
    phases("idle", 0, "warning", 5.0);
    show(status.update_phase_and_bar(room.root()));
    // The countdown takes the frame's bar even though a warning is active: 2.4 / 3 = 0.8 in the
    // countdown's colour.
    show(status.step_frame(1.0, true, 2.4));
    expect_bar(true, 0.8, HazardStatus::COUNTDOWN_BAR_COLOUR);
    EXPECT_EQ(banner().text, QStringLiteral("游戏即将在 3 秒后开始"));
    // The hazard seconds wait while the countdown shows.
    EXPECT_DOUBLE_EQ(status.disaster_display_sec(), 5.0);
    // Outside play a countdown value is not shown.
    map.clear();
    show(status.step_frame(1.0, false, 2.4));
    EXPECT_EQ(map.count(QStringLiteral("set_top_banner")), 0);
    // With the countdown ignored, the same step takes its second from the hazard again: 5 - 1 = 4.
    EXPECT_DOUBLE_EQ(status.disaster_display_sec(), 4.0);
}

// The hazard's seconds are not part of a case, since the test gives every row 3 seconds.
struct BannerCase {
    const char* name;
    const char* oath;
    double oath_sec;
    const char* hazard;
    bool sworn;
    bool show;
    const char* text;
    bool blinking;
    BannerPhase phase;
};

[[maybe_unused]] void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.name;
}

class BannerTest : public HazardStatusTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerTest, TheFirstRowThatHoldsGivesTheBanner) {
    const BannerCase& c = GetParam();
    phases(c.oath, c.oath_sec, c.hazard, 3.0);
    // top_banner() is not given the state, so this update must come first to supply the phases and
    // seconds it works from.
    show(status.update_phase_and_bar(room.root()));
    show(status.top_banner(c.sworn));
    EXPECT_EQ(banner(), (TopBannerView{c.show, QString::fromUtf8(c.text), c.blinking, c.phase}));
}

// Hazard rows come before oath rows, and of these banners only the warning blinks. Having sworn
// changes the text only while responding; a disaster or cool-down banner ignores it. An oath phase
// with no seconds left shows nothing, and an unknown hazard word does not block the oath banner.
INSTANTIATE_TEST_SUITE_P(
    Rows, BannerTest,
    ::testing::Values(
        BannerCase{"Warning", "idle", 0, "warning", false, true, "灾害即将来临，请尽快进入庇护所！",
                   true, BannerPhase::Warning},
        BannerCase{"WarningDuringResponding", "responding", 2, "warning", false, true,
                   "灾害即将来临，请尽快进入庇护所！", true, BannerPhase::Warning},
        BannerCase{"Disaster", "responding", 2, "disaster", true, true, "灾害期间请勿离开庇护所！",
                   false, BannerPhase::Disaster},
        BannerCase{"RespondingNotSworn", "responding", 1.5, "calm", false, true, "立即按J键宣誓！",
                   false, BannerPhase::Warning},
        BannerCase{"RespondingSworn", "responding", 1.5, "calm", true, true,
                   "所有机器人宣誓效忠人类！", false, BannerPhase::Warning},
        BannerCase{"RespondingWithNoSecondsLeft", "responding", 0, "calm", false, false, "", false,
                   BannerPhase::Idle},
        BannerCase{"CoolDown", "cd", 4, "calm", true, true, "保持静默，请勿频繁宣誓", false,
                   BannerPhase::OathCd},
        BannerCase{"CoolDownOver", "cd", 0, "calm", true, false, "", false, BannerPhase::Idle},
        BannerCase{"Idle", "idle", 3, "calm", false, false, "", false, BannerPhase::Idle},
        BannerCase{"UnknownHazardLeavesTheOathBanner", "cd", 4, "storm", true, true,
                   "保持静默，请勿频繁宣誓", false, BannerPhase::OathCd},
        BannerCase{"UnknownOathPhaseIsIdle", "swearing", 4, "calm", true, false, "", false,
                   BannerPhase::Idle}),
    [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

TEST_F(HazardStatusTest, TheOathBannerTakesTheKeyNameAtEveryRefresh) {
    QString key = QStringLiteral("J");
    // The name is looked up through a reference, so changing the variable below stands for a key
    // rebound in the middle of a phase.
    status.set_key_name([&key](const QString&) { return key; });
    phases("responding", 1.0, "calm", 0);
    show(status.update_phase_and_bar(room.root()));
    show(status.top_banner(false));
    EXPECT_EQ(banner().text, QStringLiteral("立即按J键宣誓！"));
    key = QStringLiteral("Space");
    // No phase update comes in between, so the new name can only come from asking again for this
    // banner.
    show(status.top_banner(false));
    EXPECT_EQ(banner().text, QStringLiteral("立即按Space键宣誓！"));
    // An empty function must not be called; the banner falls back to "?" as the key's name.
    status.set_key_name({});
    show(status.top_banner(false));
    EXPECT_EQ(banner().text, QStringLiteral("立即按?键宣誓！"));
}

// Four entries go into the list and two come out: the one without an x and the one without a
// record are skipped, and the others keep their order.
TEST_F(HazardStatusTest, SheltersArePassedOutsideCalmWithTheServersSeconds) {
    room.add_shelter(100, 50, 46);
    room::StateRecord& no_x = room.add_shelter(1, 2, 3);
    no_x.slot(room::schemas::ShelterSchemaFields::x) = room::StateValue();
    room.list_at(GS::shelters).items().emplace_back();
    room.add_shelter(300.5, 200, 40);

    phases("idle", 0, "warning", 4.0);
    show(status.update_phase_and_bar(room.root()));
    // Takes 1.5 seconds off the display count only. The overlay below must still report the
    // server's 4.0 and not 2.5.
    show(status.step_frame(1.5, true, 0.0));
    show(status.disaster(room.root()));
    const QVariantList shelters{
        QVariantMap{{"x", 100.0}, {"y", 50.0}, {"radius", 46.0}},
        QVariantMap{{"x", 300.5}, {"y", 200.0}, {"radius", 40.0}},
    };
    EXPECT_EQ(map.last(QStringLiteral("set_disaster")),
              (QVariantList{phase(HazardPhase::Warning), 4.0, shelters}));

    // The shelters are still in the room; the calm phase alone empties the overlay's list.
    phases("idle", 0, "calm", 12.0);
    show(status.update_phase_and_bar(room.root()));
    show(status.disaster(room.root()));
    EXPECT_EQ(map.last(QStringLiteral("set_disaster")),
              (QVariantList{phase(HazardPhase::Calm), 12.0, QVariantList{}}));
}

// An unknown word is neither calm nor a known hazard: the overlay gets its shelters and seconds,
// but there is no bar, no banner and no cue.
TEST_F(HazardStatusTest, AnUnknownHazardWordShowsSheltersButIsNotAnnounced) {
    room.add_shelter(100, 50, 46);
    phases("idle", 0, "storm", 4.0);
    show(status.update_phase_and_bar(room.root()));
    show(status.top_banner(false));
    show(status.disaster(room.root()));
    expect_bar(false, 0.0, HazardStatus::NO_BAR_COLOUR);
    EXPECT_FALSE(banner().show);
    EXPECT_EQ(
        map.last(QStringLiteral("set_disaster")),
        (QVariantList{phase(HazardPhase::Other), 4.0,
                      QVariantList{QVariantMap{{"x", 100.0}, {"y", 50.0}, {"radius", 46.0}}}}));
    EXPECT_TRUE(cues.isEmpty());
    // A known phase after it is a change: the warning sounds and counts down.
    phases("idle", 0, "warning", 5.0);
    show(status.update_phase_and_bar(room.root()));
    EXPECT_EQ(cues, QStringList{"disaster-warning"});
    EXPECT_DOUBLE_EQ(status.disaster_display_sec(), 5.0);
}

// A refresh in play gives its whole slice at once: the phase bar, the start
// countdown only while it runs, and the banner and overlay of the phases.
TEST_F(HazardStatusTest, ARefreshGivesThePhaseBarTheCountdownWhileItRunsAndTheBanner) {
    timing.disaster_warning_sec = 5.0;
    room.add_shelter(100, 50, 46);
    phases("idle", 0, "warning", 2.5);
    // The countdown comes beside the phase bar and does not replace it: the warning gives 2.5 / 5
    // = 0.5, and the countdown gives 1.2 / 3 = 0.4 with its text rounded up to 2.
    const HazardStatus::View counting = status.refresh(room.root(), 1.2, false);
    EXPECT_EQ(cues, QStringList{"disaster-warning"});
    EXPECT_TRUE(counting.bar.visible);
    EXPECT_DOUBLE_EQ(counting.bar.ratio, 0.5);
    ASSERT_TRUE(counting.countdown.has_value());
    EXPECT_EQ(counting.countdown->banner.text, QStringLiteral("游戏即将在 2 秒后开始"));
    EXPECT_DOUBLE_EQ(counting.countdown->bar.ratio, 0.4);
    EXPECT_EQ(counting.banner.text, QStringLiteral("灾害即将来临，请尽快进入庇护所！"));
    EXPECT_EQ(counting.disaster.phase, HazardPhase::Warning);
    EXPECT_EQ(counting.disaster.shelters.size(), 1);

    phases("responding", 1.0, "calm", 0);
    // Zero countdown seconds leave the countdown unset rather than giving an empty one. The
    // shelter is still in the room, but calm keeps it out of the overlay.
    const HazardStatus::View sworn = status.refresh(room.root(), 0.0, true);
    EXPECT_FALSE(sworn.countdown.has_value());
    EXPECT_EQ(sworn.banner.text, QStringLiteral("所有机器人宣誓效忠人类！"));
    EXPECT_TRUE(sworn.disaster.shelters.isEmpty());
    EXPECT_EQ(cues, QStringList{"disaster-warning"});
}

} // namespace
