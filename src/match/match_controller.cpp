/*
 * Joins the room to the screen: server messages and state refreshes come in, the match's parts
 * work out what to show, and the results go to the map and the side panel. Two paths drive it. A
 * full refresh reads the state, updates the shared progress and settings and then runs the step of
 * the current phase; each frame steps the player's input and the hazard bar with what the last
 * refresh left behind. The order inside a refresh matters, since later steps read what earlier
 * ones stored.
 */
#include "match/match_controller.h"

#include "input/input_util.h"
#include "match/match_result.h"
#include "match/messages.h"
#include "match/on_screen_controls_view.h"
#include "match/state_reading.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log_line.h"
#include "room/room.h"
#include "room/room_holder.h"
#include "room/schemas/game_state.h"
#include "room/state/state_node.h"
#include "settings/settings_manager.h"

#include <utility>

namespace match {

namespace {

using room::StateRecord;
using GS = room::schemas::GameStateFields;

const QString DEFAULT_NICKNAME = QStringLiteral("玩家");

} // namespace

// The parts get lambdas that hold this controller, so their cues and feed lines come back through
// it. The input starts with null sources and the hazard status without a key name function;
// set_player_input supplies both.
MatchController::MatchController(room::RoomHolder& holder, settings::SettingsManager* settings,
                                 sound::MusicPlayer* music, platform::FrameLoop& frame_loop,
                                 platform::Clock& clock, GameMapView& map, GameUiView& ui,
                                 QObject* parent)
    : QObject(parent), _holder(holder), _settings(settings), _frame_loop(frame_loop), _clock(clock),
      _map(map), _ui(ui), _feed(clock, [this](const QString& category) { _play_cue(category); }),
      _bombs(
          _room_settings.timing(), [this](const QString& category) { _play_cue(category); },
          [this](const QString& line) { _append_local_feed(line); }),
      _hazard(_room_settings.timing(), [this](const QString& category) { _play_cue(category); },
              {}),
      _input(nullptr, nullptr, clock, _input_effects), _music(music),
      _membership(holder, frame_loop) {
    connect(&_membership, &RoomMembership::reconnecting_changed, this,
            [this](std::optional<int> attempt) { _ui.set_reconnecting(attempt); });
    connect(&_membership, &RoomMembership::latency_changed, this,
            [this](std::optional<int> latency_ms) { _ui.set_latency_ms(latency_ms); });
    connect(&_membership, &RoomMembership::ended, this, &MatchController::_on_membership_ended);
}

MatchController::~MatchController() = default;

void MatchController::set_player_input(PlayerInput input) {
    _player_input = std::move(input);
    _input.set_sources(_player_input.action_map, _player_input.controls);
    // The lambda below keeps this raw pointer, so the action map has to live as long as the hazard
    // status may ask for a key name, or be replaced by another call. With a null map the banner
    // shows "?".
    const input::InputActionMap* map = _player_input.action_map;
    // Taken at every refresh that shows a key, so a rebinding shows at once.
    _hazard.set_key_name([map](const QString& action) {
        return map != nullptr ? input::InputUtil::get_action_key_name(*map, action)
                              : QStringLiteral("?");
    });
}

void MatchController::start() {
    if (_started) {
        return;
    }
    // Set before the connections are made: a second start would connect the frame signal again and
    // step the input and the hazard bar twice a frame.
    _started = true;
    // The side panel's connect, ready, capacity and robot count events reach
    // the public slots from creation on. The touch buttons press their
    // actions themselves; here the controls start hidden.
    _update_on_screen_controls_visibility();
    connect(&_frame_loop, &platform::FrameLoop::frame, this, &MatchController::_process_frame);
    if (_membership.take_held_room()) {
        _ui.set_connect_btn_visible(false);
        _bind_room();
    } else {
        _ui.set_connect_btn_text(QStringLiteral("进入大厅"));
    }
}

void MatchController::_bind_room() {
    using messages::Incoming;
    // Dereferenced without a check, so a room has to be held already; start calls this after
    // take_held_room has succeeded.
    room::Room& room = *_membership.room();
    room.on_message(messages::type_name(Incoming::Assign),
                    [this](const QVariant& p) { _on_assign(p); });
    room.on_message(messages::type_name(Incoming::Eliminated),
                    [this](const QVariant& p) { _on_eliminated(p); });
    room.on_message(messages::type_name(Incoming::DefusePunishment),
                    [this](const QVariant& p) { _on_defuse_punishment(p); });
    room.on_message(messages::type_name(Incoming::DefuseBlocked),
                    [this](const QVariant& p) { _on_defuse_blocked(p); });
    // From here on the result overlay's leave and rematch, the map's ready
    // button and the side panel's leave button act.
    _membership.bind(NOTIFICATION_KEYS, _refreshes);
    // Back in the seat after a restart: the server named the figure only to
    // the run that stopped, so the figure is the one its ticket kept.
    if (_own.id().isEmpty()) {
        _own.assign(_membership.earlier_entity_id());
    }
    _ui.set_connect_btn_disabled(true);
    // Shows the state the room already holds instead of waiting for its next change; without a
    // state it does nothing.
    _update_state_display();
}

// Server messages ----------------------------------------------------------

void MatchController::_on_assign(const QVariant& payload) {
    // A payload without an entity id is dropped whole: the current figure, the known figures and
    // the kept id stay as they were.
    std::optional<QString> entity_id = messages::assigned_entity_id(payload);
    if (!entity_id) {
        return;
    }
    // The new id is stored and the old figures are forgotten before the refresh below, which then
    // rebuilds the figure list around the new figure. In the reverse order that refresh would
    // still list figures of the earlier match as out.
    _own.assign(std::move(*entity_id));
    _roster.forget_known();
    _membership.keep_own_entity_id(_own.id());
    if (_has_room()) {
        _send_nickname();
        _update_state_display();
    }
}

void MatchController::_on_eliminated(const QVariant& payload) {
    const std::optional<QString> message = messages::elimination_message(payload);
    if (!message) {
        return;
    }
    // Before the id is kept and before the refresh: the membership gets the id as the elimination
    // leaves it, and the refresh already sees the player as out.
    _own.eliminate();
    _membership.keep_own_entity_id(_own.id());
    _append_local_feed(*message);
    if (_has_room()) {
        _update_state_display();
    }
}

void MatchController::_on_defuse_punishment(const QVariant& payload) {
    // The penalty applies whatever the payload holds.
    const QString message = messages::optional_message(payload);
    if (!message.isEmpty()) {
        _append_local_feed(message);
    }
    // Starts the penalty at the present monotonic time and shows the note that begin returns. The
    // end of the penalty reaches the input through the Situation built in each frame.
    _show_foot_note(_defuse_penalty.begin(_clock.monotonic_ms()));
}

void MatchController::_on_defuse_blocked(const QVariant& payload) {
    const QString message = messages::optional_message(payload);
    if (!message.isEmpty()) {
        _append_local_feed(message);
    }
}

// Room events --------------------------------------------------------------

void MatchController::_on_membership_ended(RoomMembership::Ending ending, const QString& reason) {
    using enum RoomMembership::Ending;
    // A failed membership drops the local feed lines alone, the other endings drop the server's
    // lines as well.
    if (ending == Failed) {
        _feed.clear_local();
    } else {
        _feed.clear_all();
    }
    // Last: the screen change may replace this controller.
    if (ending == LeftOnPurpose) {
        // Returns at once, so that a player who left on purpose is sent to the room browser and
        // not to the title too.
        emit exit_to_room_browser_requested();
        return;
    }
    // The reason goes out before the exit to the title. A failed membership takes the same exit
    // without this signal.
    if (ending == Lost) {
        emit membership_lost(reason);
    }
    emit exit_to_title_requested();
}

// Player requests ----------------------------------------------------------

void MatchController::on_connect_pressed() {
    // With a room held the button is hidden and disabled.
    if (_holder.has_room() || _has_room()) {
        return;
    }
    emit exit_to_room_browser_requested();
}

bool MatchController::leaving_forfeits() const {
    // All four conditions have to hold: a player who is already out of a running match, or who
    // leaves from the lobby or the result, forfeits nothing.
    return _membership.is_bound() && _has_room() && _progress.in_play() && !_own.is_out();
}

void MatchController::on_leave_room_pressed() {
    _membership.leave();
}

void MatchController::on_game_over_leave_pressed() {
    _membership.leave();
}

void MatchController::on_game_over_rematch_pressed() {
    if (_membership.is_bound()) {
        _membership.send(messages::rematch());
    }
}

void MatchController::on_ready_pressed() {
    if (_has_room()) {
        // Dropped if the room is gone by then.
        _frame_loop.call_at_frame_end(this, [this] { _membership.send(messages::ready()); });
    }
}

void MatchController::on_capacity_changed(int value) {
    _membership.send(messages::set_capacity(value));
}

void MatchController::on_bot_count_changed(int value) {
    _membership.send(messages::set_bot_count(value));
}

void MatchController::_send_nickname() {
    _membership.send(messages::set_nickname(_player_nickname()));
}

QString MatchController::_player_nickname() const {
    // Missing settings and an empty stored nickname end the same way, with the default name.
    const QString nickname = _settings != nullptr ? _settings->get_player_nickname() : QString();
    return nickname.isEmpty() ? DEFAULT_NICKNAME : nickname;
}

// The full refresh ---------------------------------------------------------

void MatchController::_update_state_display() {
    if (!_has_room()) {
        return;
    }
    const StateRecord* state = _room()->state();
    if (state == nullptr) {
        return;
    }

    // Before everything else, because the phase tests below, the touch controls and the frame step
    // read the progress taken here.
    _progress.take(*state);
    if (_progress.phase() != RoomPhase::Lobby) {
        _map.set_lobby_ready_overlay(ReadyOverlayView{});
        _ui.set_host_controls_editable(false);
        // Leaving the lobby arms the nickname again, so the next lobby sends it once at its first
        // refresh.
        _nickname_sent_in_lobby = false;
    }

    _update_on_screen_controls_visibility();

    // Ahead of the phase step, since the hazard status measures its bars against the timing held
    // by the room settings. The world and the ring timing are optional and go to the map when this
    // refresh gives them.
    const RoomSettings::View room = _room_settings.refresh(*state);
    _ui.set_room_info(room.room_name, room.human_count, room.bot_count);
    if (room.world) {
        _map.set_world_config(*room.world);
    }
    if (room.ring_timing) {
        _map.set_bomb_ring_timing(*room.ring_timing);
    }

    // Merged before the phase step, while the number of the player's last bomb target is still
    // there for the kill note; the lobby step forgets it.
    _show_feed(*state);

    switch (_progress.phase()) {
    case RoomPhase::Lobby:
        _refresh_lobby(*state, room.bot_count);
        break;
    case RoomPhase::Finished:
        _refresh_finished(*state);
        break;
    case RoomPhase::Playing:
        _refresh_playing(*state);
        break;
    }
}

void MatchController::_show_late_feed_lines() {
    if (!_has_room() || _room()->state() == nullptr || !_feed.has_waiting_local_lines()) {
        return;
    }
    // The same merge as the refresh's feed step: the server's lines are
    // unchanged since, so only the waiting lines are added.
    _show_feed(*_room()->state());
}

void MatchController::_show_feed(const StateRecord& state) {
    const EventFeed::View feed =
        _feed.merge(state.field(GS::killFeed), _bombs.last_my_bomb_target_public_number());
    if (feed.kill_note) {
        // The number is used up by the note, so the next merge is not given the same target again.
        _bombs.forget_last_target_number();
        _show_foot_note(*feed.kill_note);
    }
    _ui.set_feed_lines(feed.lines);
}

void MatchController::_refresh_lobby(const StateRecord& state, int bot_count) {
    _map.set_death_anim_enabled(false);
    _map.set_game_over(GameOverView{});

    // The memories of the past match are emptied at each lobby refresh, not just at the first.
    // Without this the next match would list old figures as out and miss the cue of a head text
    // that has the same kind as before.
    _roster.forget_known();
    _transitions.forget_head_texts();
    _own.forget_elimination();
    _bombs.forget_exposure();
    _music.on_lobby();

    const LobbySeats::View lobby = _lobby_seats.refresh(state, bot_count, _room()->session_id());
    _map.set_lobby_ready_overlay(lobby.ready_overlay);

    // The lobby refreshes many times, but the flag limits this to one message per stay. An assign
    // message sends the nickname as well, without touching the flag.
    if (!_nickname_sent_in_lobby) {
        _send_nickname();
        _nickname_sent_in_lobby = true;
    }

    if (lobby.changed_seats) {
        _ui.set_lobby_player_list(*lobby.changed_seats);
    }

    // From here on the displays of play are blanked, as a match may have left its prompt, bar,
    // banner, figures or disaster on the screen.
    _ui.set_defuse_prompt(false);
    _map.set_banner_cd_bar(BannerBarView{});
    _map.set_top_banner(TopBannerView{});
    _map.set_entities({}, QString());
    _defuse_penalty.clear();
    _bombs.forget_last_target_number();
    _map.set_disaster(DisasterView{});
}

void MatchController::_refresh_finished(const StateRecord& state) {
    _map.set_death_anim_enabled(false);
    _music.on_finished();

    // Needed for the cleared bar below to stay cleared: with a hazard phase still remembered, the
    // next frame step would return its bar and draw it again.
    _hazard.reset_for_finished();

    _map.set_disaster(DisasterView{});
    _map.set_banner_cd_bar(BannerBarView{});
    _map.set_top_banner(TopBannerView{});

    // The figures that went out with the patch that ended the match were
    // never shown as out by a playing refresh: the table marks them now.
    const room::StateMap* entities = state.field(GS::entities).map();
    // The entity map may be null here; the roster then lists the known figures as out. The same
    // pointer serves the result below, so the list and the result agree on who is gone.
    _ui.set_entity_list(_roster.final_list_items(entities, _own.shown_id()));
    _map.set_game_over(match_result(state, _own, _roster.out_at_the_end(entities)));
}

void MatchController::_refresh_playing(const StateRecord& state) {
    // Makes the next lobby hand over its seat list even if the seats are the same as before this
    // match.
    _lobby_seats.forget();
    _map.set_game_over(GameOverView{});
    _map.set_death_anim_enabled(true);
    _music.on_playing(_progress.countdown_remaining_sec());

    // The figures first: the banner tells the player's oath call by them.
    const room::StateMap* entities = state.field(GS::entities).map();
    // The limit itself is still allowed: a map of exactly MAX_FIGURES is shown, one more is not.
    // An oversized map is not passed to take, so no records are made from it.
    const bool too_many_figures = entities != nullptr && entities->size() > MAX_FIGURES;
    FigureRecords figures =
        entities != nullptr && !too_many_figures ? _roster.take(*entities) : FigureRecords{};
    // After take, because has_sworn answers from the figures present at the last take; asked
    // earlier, the banner would lag one refresh behind the player's oath.
    const HazardStatus::View hazard =
        _hazard.refresh(state, _progress.countdown_remaining_sec(), _roster.has_sworn(_own.id()));
    _map.set_banner_cd_bar(hazard.bar);
    if (hazard.countdown) {
        // Shown at once, then (with figures) replaced by the phase banner;
        // the frame step shows it again.
        _map.set_banner_cd_bar(hazard.countdown->bar);
        _map.set_top_banner(hazard.countdown->banner);
    }

    // Without an entity map the figure displays are emptied and the bomb exposure and defuse
    // penalty dropped. The return comes before the phase banner is set, so a countdown banner
    // shown above stays.
    if (entities == nullptr) {
        _bombs.forget_exposure();
        _defuse_penalty.clear();
        _ui.set_entity_list({});
        _ui.set_defuse_prompt(false);
        _map.set_defuse_overlay(DefuseOverlayView{});
        _map.set_entities({}, QString());
        return;
    }

    if (too_many_figures) {
        // Gives up the membership instead of showing a part of the figures; the return leaves the
        // figures already on the map as they are.
        _membership.abandon(
            room::make_error(room::ErrorCode::TooManyFigures,
                             QStringLiteral("the state holds %1 figures, at most %2 are shown")
                                 .arg(entities->size())
                                 .arg(MAX_FIGURES)));
        return;
    }
    // present() points at the figures of the take above, so the changes noticed belong to this
    // refresh.
    _transitions.notice(_roster.present(), _own.id());
    // The choice of targets comes first, then the player's own bomb may override it once
    // track_bombs has found one. Marking the rings before the override would put them on the
    // figure chosen without regard to the bomb.
    _targets.select(figures, _own.id(),
                    state.field(GS::bombPlaceRange).to_number(TargetSelection::DEFAULT_BOMB_RANGE));
    const BombStatus::OwnBombs own_bombs = _bombs.track_bombs(state, _own.id(), figures);
    _targets.apply_bomb_override(own_bombs.has_own_bomb, own_bombs.own_bomb_target);
    const BombStatus::View bombs = _bombs.update_defuse_status(state, _own.id());
    _ui.set_defuse_prompt(bombs.defuse_prompt);
    _map.set_defuse_overlay(bombs.defuse_overlay);
    // The records come from take without target rings, so this has to precede set_entities; the
    // figure list below reads its target flags from the same finished selection.
    _targets.mark_target_rings(figures);
    _ui.set_entity_list(_roster.list_items(_own.id(), _targets));
    _map.set_entities(figures, _own.id());
    // Replaces a countdown banner set earlier in this refresh; while the countdown runs, the next
    // frame step puts it back.
    _map.set_top_banner(hazard.banner);
    _map.set_disaster(hazard.disaster);
}

// Input --------------------------------------------------------------------

void MatchController::_process_frame(double delta_sec) {
    const bool playing = _progress.in_play();
    _play_frames.set_needed(playing);
    // The Situation is filled in before the step begins. A target changed by cycle_target during
    // the step therefore shows in preferred_target_id from the next frame on.
    _input.step(ActionInput::Situation{
        .has_room = _has_room(),
        .my_entity_id = _own.id(),
        .playing = playing,
        .countdown_remaining_sec = _progress.countdown_remaining_sec(),
        .defuse_penalty_until_ms = _defuse_penalty.until_ms(),
        .preferred_target_id = _targets.preferred_target_id(),
        .bombs_on_me_count = _bombs.bombs_on_me_count(),
        .exposed_bombs_on_me_count = _bombs.exposed_bombs_on_me_count(),
    });
    const HazardStatus::Frame hazard =
        _hazard.step_frame(delta_sec, playing, _progress.countdown_remaining_sec());
    // An unset bar or banner means no change, so what the last refresh put on the map stays.
    if (hazard.bar) {
        _map.set_banner_cd_bar(*hazard.bar);
    }
    if (hazard.banner) {
        _map.set_top_banner(*hazard.banner);
    }
}

void MatchController::_update_on_screen_controls_visibility() {
    // Controls are optional: before set_player_input, or on a screen without them, there is
    // nothing to show or hide.
    if (_player_input.controls == nullptr) {
        return;
    }
    _player_input.controls->set_controls_visible(_progress.shows_touch_controls(_player_input.os));
}

// The input reaches the room, the feed, the foot note and the targets through these effects, so it
// needs no access to the controller itself.
void MatchController::InputEffects::send(const OutgoingMessage& message) {
    _controller._membership.send(message);
}

void MatchController::InputEffects::play_cue(const QString& category) {
    _controller._play_cue(category);
}

void MatchController::InputEffects::log(const QString& line) {
    platform::log_line(line);
}

void MatchController::InputEffects::append_local_feed(const QString& line) {
    _controller._append_local_feed(line);
}

void MatchController::InputEffects::show_self_foot_note(const QString& text, const Rgba& colour) {
    _controller._show_foot_note(FootNoteView{text, colour});
}

void MatchController::InputEffects::cycle_target(int direction) {
    _controller._targets.cycle_target(direction);
}

// Outputs ------------------------------------------------------------------

void MatchController::_show_foot_note(const FootNoteView& note) {
    _map.set_self_foot_note(note.text, note.colour);
}

void MatchController::_play_cue(const QString& category) {
    // The cue leaves as a signal, so the parts that ask for one need not know what plays it.
    emit cue_raised(category);
}

} // namespace match
