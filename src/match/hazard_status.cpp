/*
 * Turns the oath and hazard fields of the state into a banner, a progress bar and a hazard
 * overlay. A refresh first stores the phases and their seconds in members, which the banner and
 * overlay steps then read, so update_phase_and_bar has to run before them. Between refreshes
 * step_frame lowers a separate client copy of the hazard seconds, which a refresh overwrites at a
 * change of hazard phase. A running start countdown takes the place of the hazard bar in
 * step_frame.
 */
#include "match/hazard_status.h"

#include "match/state_reading.h"
#include "room/schemas/game_state.h"
#include "room/schemas/shelter.h"
#include "room/state/state_node.h"

#include <algorithm>
#include <cmath>

namespace match {

namespace {

using GS = room::schemas::GameStateFields;
using ShelterFields = room::schemas::ShelterSchemaFields;

// The share of a phase's length that remains, in [0, 1]; a length of zero or
// less counts as a thousandth of a second.
double ratio_of(double remaining_sec, double length_sec) {
    // With 2 s left of 8 the share is 0.25, and 9 s of 8 is held at 1. The floor under the length
    // avoids a division by zero: 5 s left of a zero length gives 5000, which is clamped to 1.
    return std::clamp(remaining_sec / std::max(length_sec, 0.001), 0.0, 1.0);
}

} // namespace

// The timing is kept by reference, so it has to outlive this object, and changed lengths reach the
// next bar without a call. The key name function may be empty; the oath banner then shows "?" for
// the key.
HazardStatus::HazardStatus(const MatchTiming& timing, CuePlayer play_cue, KeyNameFunction key_name)
    : _timing(timing), _play_cue(std::move(play_cue)), _key_name(std::move(key_name)) {}

HazardStatus::View HazardStatus::refresh(const room::StateRecord& state,
                                         double countdown_remaining_sec, bool player_has_sworn) {
    // First, because it fills the phase members that top_banner reads below; in another order the
    // banner would show the phases of the previous refresh.
    View view{.bar = update_phase_and_bar(state)};
    if (countdown_remaining_sec > 0.0) {
        view.countdown = start_countdown(countdown_remaining_sec);
    }
    view.banner = top_banner(player_has_sworn);
    view.disaster = disaster(state);
    return view;
}

BannerBarView HazardStatus::update_phase_and_bar(const room::StateRecord& state) {
    _oath_phase = oath_phase(state.field(GS::oathPhase));
    _oath_sec = state.field(GS::oathRemainingSec).to_number(0.0);
    _hazard_phase = hazard_phase(state.field(GS::disasterPhase));
    _hazard_sec = state.field(GS::disasterRemainingSec).to_number(0.0);

    // The server's hazard seconds are taken only at a change of phase; in
    // between the client counts them down every frame.
    if (_hazard_phase != _last_disaster_phase) {
        // An empty last phase differs from every phase, so the first refresh in play also lands
        // here. If that refresh is already in Warning, the cue sounds at once.
        _last_disaster_phase = _hazard_phase;
        _disaster_display_sec = _hazard_sec;
        if (_hazard_phase == HazardPhase::Warning) {
            _play_cue(QStringLiteral("disaster-warning"));
        }
    }

    BannerBarView bar;
    // A hazard bar comes before an oath bar, but only while its display seconds last. With Warning
    // at 0 s and the oath in Responding with 2 s left, the oath's bar is shown although the hazard
    // phase still stands.
    if (_hazard_phase == HazardPhase::Warning && _disaster_display_sec > 0.0) {
        bar.ratio = ratio_of(_disaster_display_sec, _timing.disaster_warning_sec);
        bar.colour = WARNING_BAR_COLOUR;
    } else if (_hazard_phase == HazardPhase::Disaster && _disaster_display_sec > 0.0) {
        bar.ratio = ratio_of(_disaster_display_sec, _timing.disaster_disaster_sec);
        bar.colour = DISASTER_BAR_COLOUR;
    } else if (_oath_phase == OathPhase::Responding && _oath_sec > 0.0) {
        bar.ratio = ratio_of(_oath_sec, _timing.oath_response_sec);
        bar.colour = RESPONDING_BAR_COLOUR;
    } else if (_oath_phase == OathPhase::Cd && _oath_sec > 0.0) {
        bar.ratio = ratio_of(_oath_sec, _timing.oath_cd_sec);
        bar.colour = OATH_CD_BAR_COLOUR;
    }
    bar.visible = bar.ratio > 0.0;
    return bar;
}

HazardStatus::Countdown HazardStatus::start_countdown(double countdown_remaining_sec) {
    // The smallest whole number of seconds not below what remains.
    const double whole_sec = std::ceil(countdown_remaining_sec);
    // With 2.1 s left the text says 3 and the bar stands at 2.1 / 3.0 = 0.7; with 5 s left the bar
    // is held at 1.
    return Countdown{
        .bar =
            BannerBarView{
                .visible = true,
                .ratio = std::clamp(countdown_remaining_sec / COUNTDOWN_BAR_FULL_SEC, 0.0, 1.0),
                .colour = COUNTDOWN_BAR_COLOUR,
            },
        .banner =
            TopBannerView{
                .show = true,
                .text = QStringLiteral("游戏即将在 %1 秒后开始").arg(whole_sec, 0, 'f', 0),
                .blinking = false,
                .phase = BannerPhase::Warning,
            },
    };
}

TopBannerView HazardStatus::top_banner(bool player_has_sworn) const {
    TopBannerView banner;
    // The hazard texts depend on the phase alone, not on its seconds, so they stay until the
    // server changes the phase even when the bar has run out. The oath texts also need seconds
    // left.
    if (_hazard_phase == HazardPhase::Warning) {
        banner = {true, QStringLiteral("灾害即将来临，请尽快进入庇护所！"), true,
                  BannerPhase::Warning};
    } else if (_hazard_phase == HazardPhase::Disaster) {
        banner = {true, QStringLiteral("灾害期间请勿离开庇护所！"), false, BannerPhase::Disaster};
    } else if (_oath_phase == OathPhase::Responding && _oath_sec > 0.0) {
        const QString text =
            player_has_sworn
                ? QStringLiteral("所有机器人宣誓效忠人类！")
                : QStringLiteral("立即按%1键宣誓！")
                      .arg(_key_name ? _key_name(QStringLiteral("oath")) : QStringLiteral("?"));
        banner = {true, text, false, BannerPhase::Warning};
    } else if (_oath_phase == OathPhase::Cd && _oath_sec > 0.0) {
        banner = {true, QStringLiteral("保持静默，请勿频繁宣誓"), false, BannerPhase::OathCd};
    }
    return banner;
}

DisasterView HazardStatus::disaster(const room::StateRecord& state) const {
    // Carries the server's seconds of this refresh, not the display seconds that step_frame counts
    // down.
    DisasterView disaster{.phase = _hazard_phase, .remaining_sec = _hazard_sec};
    const room::StateList* shelters = state.field(GS::shelters).list();
    if (_hazard_phase != HazardPhase::Calm && shelters != nullptr) {
        for (const room::StateValue& element : shelters->items()) {
            const room::StateRecord* shelter = element.record();
            if (shelter == nullptr || shelter->field(ShelterFields::x).is_none()) {
                continue;
            }
            disaster.shelters.append(ShelterRecord{
                .x = shelter->field(ShelterFields::x).to_number(0.0),
                .y = shelter->field(ShelterFields::y).to_number(0.0),
                .radius = shelter->field(ShelterFields::radius).to_number(0.0),
            });
        }
    }
    return disaster;
}

HazardStatus::Frame HazardStatus::step_frame(double delta_sec, bool playing,
                                             double countdown_remaining_sec) {
    // The client does not count the start countdown down itself: its text and
    // bar change when the server sends new seconds.
    if (playing && countdown_remaining_sec > 0.0) {
        // Returning here leaves the hazard display seconds untouched while the countdown runs. It
        // also brings back the countdown banner after a refresh has put the phase banner in its
        // place.
        Countdown countdown = start_countdown(countdown_remaining_sec);
        return Frame{.bar = countdown.bar, .banner = std::move(countdown.banner)};
    }
    // Tests the phase the display seconds belong to. After reset_for_finished it is empty, so the
    // frame falls through and changes neither bar nor banner.
    if (_last_disaster_phase == HazardPhase::Warning) {
        return Frame{.bar = _count_down_hazard_bar(delta_sec, _timing.disaster_warning_sec)};
    }
    if (_last_disaster_phase == HazardPhase::Disaster) {
        return Frame{.bar = _count_down_hazard_bar(delta_sec, _timing.disaster_disaster_sec)};
    }
    return {};
}

BannerBarView HazardStatus::_count_down_hazard_bar(double delta_sec, double length_sec) {
    // Stops at zero: 0.010 s left and a frame of 0.016 s give 0, which also hides the bar.
    // step_frame calls this in Warning and Disaster, so the colour needs no third case.
    _disaster_display_sec = std::max(0.0, _disaster_display_sec - delta_sec);
    return BannerBarView{
        .visible = _disaster_display_sec > 0.0,
        .ratio = ratio_of(_disaster_display_sec, length_sec),
        .colour =
            _last_disaster_phase == HazardPhase::Warning ? WARNING_BAR_COLOUR : DISASTER_BAR_COLOUR,
    };
}

void HazardStatus::reset_for_finished() {
    // Emptied rather than set to Calm, so that a next match that opens in the same phase as this
    // one ended still reloads the seconds and sounds the warning.
    _last_disaster_phase.reset();
    _disaster_display_sec = 0.0;
}

} // namespace match
