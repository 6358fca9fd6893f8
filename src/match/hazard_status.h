#pragma once

#include "match/match_timing.h"
#include "match/rgba.h"
#include "match/state_enums.h"
#include "match/view_records.h"

#include <QString>

#include <functional>
#include <optional>

namespace room {
class StateRecord;
}

namespace match {

// The top banner and its progress bar through the start countdown, the
// hazard phases and the oath phases, and the hazard overlay with its
// shelters. The hazard bar counts down on the client between the server's
// phase changes, so it moves every frame. It holds no view: each step
// returns what the banner, its bar and the hazard overlay are to show.
class HazardStatus {
public:
    using CuePlayer = std::function<void(const QString& category)>;
    // The display name of the key bound to an input action.
    using KeyNameFunction = std::function<QString(const QString& action)>;

    static constexpr Rgba COUNTDOWN_BAR_COLOUR{0.3, 0.6, 1.0, 1.0};
    static constexpr Rgba WARNING_BAR_COLOUR{0.9, 0.5, 0.1, 1.0};
    static constexpr Rgba DISASTER_BAR_COLOUR{0.85, 0.2, 0.2, 1.0};
    static constexpr Rgba RESPONDING_BAR_COLOUR{0.2, 0.9, 0.2, 1.0};
    static constexpr Rgba OATH_CD_BAR_COLOUR{0.35, 0.35, 0.35, 1.0};
    static constexpr Rgba NO_BAR_COLOUR{1.0, 1.0, 1.0, 1.0};
    // The start countdown's bar is full at this many seconds and above.
    static constexpr double COUNTDOWN_BAR_FULL_SEC = 3.0;

    // The start countdown's bar and banner.
    struct Countdown {
        BannerBarView bar;
        TopBannerView banner;
    };
    // The slice of a refresh in play: the phase bar, the start countdown
    // shown over it while it runs, and, once the figures are shown, the
    // banner of the phases and the hazard overlay.
    struct View {
        BannerBarView bar;
        std::optional<Countdown> countdown;
        TopBannerView banner;
        DisasterView disaster;
    };
    // What a frame changes; none where it changes nothing.
    struct Frame {
        std::optional<BannerBarView> bar;
        std::optional<TopBannerView> banner;
    };

    HazardStatus(const MatchTiming& timing, CuePlayer play_cue, KeyNameFunction key_name);

    void set_key_name(KeyNameFunction key_name) { _key_name = std::move(key_name); }

    // A refresh in play: the steps below in their order.
    [[nodiscard]] View refresh(const room::StateRecord& state, double countdown_remaining_sec,
                               bool player_has_sworn);

    // Reads the oath and hazard phases of this refresh, restarts the hazard
    // display seconds at a change of hazard phase (with the warning cue) and
    // gives the phase bar.
    [[nodiscard]] BannerBarView update_phase_and_bar(const room::StateRecord& state);

    // The countdown bar and banner, while the start countdown runs.
    [[nodiscard]] static Countdown start_countdown(double countdown_remaining_sec);

    // The banner of this refresh's hazard and oath phases; player_has_sworn
    // tells the two oath calls apart.
    [[nodiscard]] TopBannerView top_banner(bool player_has_sworn) const;

    // The hazard overlay with the shelters of a phase other than "calm".
    [[nodiscard]] DisasterView disaster(const room::StateRecord& state) const;

    // Every frame, after the action input: the countdown banner and bar
    // while a match in play counts down to its start, otherwise the bar of a
    // hazard phase counted down by the frame's duration.
    [[nodiscard]] Frame step_frame(double delta_sec, bool playing, double countdown_remaining_sec);

    // A finished match: the next match's first hazard phase is a change.
    void reset_for_finished();

    // The hazard phase the display seconds belong to; none before the first
    // playing refresh and after a finished match.
    [[nodiscard]] std::optional<HazardPhase> last_disaster_phase() const {
        return _last_disaster_phase;
    }
    [[nodiscard]] double disaster_display_sec() const { return _disaster_display_sec; }

private:
    [[nodiscard]] BannerBarView _count_down_hazard_bar(double delta_sec, double length_sec);

    const MatchTiming& _timing;
    CuePlayer _play_cue;
    KeyNameFunction _key_name;

    double _disaster_display_sec = 0.0;
    std::optional<HazardPhase> _last_disaster_phase;
    // The phases of the current refresh.
    OathPhase _oath_phase = OathPhase::Idle;
    double _oath_sec = 0.0;
    HazardPhase _hazard_phase = HazardPhase::Calm;
    double _hazard_sec = 0.0;
};

} // namespace match
