/*
 * Turns the room state into the values the screen shows for a room. refresh() builds a new View on
 * each call, so the name, counts and world come from the current state alone, while the timing
 * lives in _timing and is patched by those config fields that hold numbers. timing() therefore
 * still answers with the last known values when the state has no config.
 */
#include "match/room_settings.h"

#include "match/state_reading.h"
#include "room/schemas/game_config.h"
#include "room/schemas/game_state.h"
#include "room/state/state_node.h"
#include "settings/text_utils.h"

namespace match {

namespace {

using GS = room::schemas::GameStateFields;
using CF = room::schemas::GameConfigFields;

} // namespace

RoomSettings::View RoomSettings::refresh(const room::StateRecord& state) {
    View view{
        // Names come from other players: shown on one line whatever they hold.
        .room_name = settings::one_line_text(state.field(GS::roomDisplayName).to_qstring()),
        .human_count = whole_number(state.field(GS::humanCount)),
        .bot_count = whole_number(state.field(GS::botCount)),
    };

    // Unless these four fields are all numbers, the world stays empty. bombPlaceTolerance is not
    // tested and reads as 0 when absent.
    if (is_number(state.field(GS::worldW)) && is_number(state.field(GS::worldH)) &&
        is_number(state.field(GS::suspicionRadius)) && is_number(state.field(GS::bombPlaceRange))) {
        view.world = WorldConfig{
            .world_w = whole_number(state.field(GS::worldW)),
            .world_h = whole_number(state.field(GS::worldH)),
            .suspicion_radius = whole_number(state.field(GS::suspicionRadius)),
            .bomb_place_range = whole_number(state.field(GS::bombPlaceRange)),
            .bomb_place_tolerance = whole_number(state.field(GS::bombPlaceTolerance)),
        };
    }

    const room::StateRecord* config = state.field(GS::config).record();
    if (config == nullptr) {
        return view;
    }
    // A field that is absent or not a number leaves its target as the last refresh had it. The
    // scale converts units: 1.5 seconds times 1000.0 is stored as 1500 ms.
    const auto take = [config](std::size_t index, double& target, double scale) {
        const room::StateValue& value = config->field(index);
        if (is_number(value)) {
            target = value.to_number() * scale;
        }
    };
    take(CF::oathResponseSec, _timing.oath_response_sec, 1.0);
    take(CF::oathCdSec, _timing.oath_cd_sec, 1.0);
    take(CF::disasterWarningSec, _timing.disaster_warning_sec, 1.0);
    take(CF::disasterSec, _timing.disaster_disaster_sec, 1.0);
    take(CF::bombDurationSec, _timing.bomb_duration_ms, 1000.0);
    take(CF::bombArmSec, _timing.bomb_arm_ms, 1000.0);
    take(CF::bombExposeSec, _timing.bomb_expose_ms, 1000.0);
    take(CF::defuseWindowSec, _timing.defuse_window_ms, 1000.0);
    // Built from _timing after the reads, so a config with just some of the fields still gives a
    // full set, completed from the older values.
    view.ring_timing = BombRingTiming{
        .total_ms = _timing.bomb_duration_ms,
        .arm_ms = _timing.bomb_arm_ms,
        .expose_ms = _timing.bomb_expose_ms,
    };
    return view;
}

} // namespace match
