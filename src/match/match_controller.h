#pragma once

#include "match/action_input.h"
#include "match/bomb_status.h"
#include "match/defuse_penalty.h"
#include "match/event_feed.h"
#include "match/figure_roster.h"
#include "match/figure_transitions.h"
#include "match/game_map_view.h"
#include "match/game_ui_view.h"
#include "match/hazard_status.h"
#include "match/lobby_seats.h"
#include "match/match_music.h"
#include "match/match_progress.h"
#include "match/match_timing.h"
#include "match/own_figure.h"
#include "match/refresh_scheduler.h"
#include "match/room_membership.h"
#include "match/room_settings.h"
#include "match/state_enums.h"
#include "match/target_selection.h"
#include "platform/frame_demand.h"
#include "platform/os_info.h"
#include "room/error/room_error.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace input {
class InputActionMap;
}

namespace platform {
class Clock;
class FrameLoop;
} // namespace platform

namespace room {
class Room;
class RoomClient;
class RoomHolder;
class StateRecord;
class StateMap;
} // namespace room

namespace settings {
class RejoinTicket;
class SettingsManager;
} // namespace settings

namespace sound {
class MusicPlayer;
}

namespace match {

class OnScreenControlsView;

// The root of the match screen. Its room membership takes the joined room
// from the session holder, follows the connection and says how the
// membership ended; the controller listens to the room's messages, and at
// each state update runs the full refresh: it asks its parts (room settings,
// lobby seats, figure roster, target selection, bomb and hazard status, event
// feed, result, music) for their slices of the screen and hands them to the
// map panel and the side panel, every view call made here in the refresh's
// order. It turns the panels' events into messages to the server or into
// screen changes. Sound cues leave it as cue_raised events, which the program
// hands to the sound effects.
class MatchController : public QObject {
    Q_OBJECT
public:
    // The field notifications of the room state that each run a full refresh,
    // in the order they are registered.
    static constexpr std::array<const char*, 28> NOTIFICATION_KEYS{
        "phase:replace",
        "clientCount:replace",
        "entities:add",
        "entities:remove",
        "entities:change",
        "oathPhase:replace",
        "oathRemainingSec:replace",
        "disasterPhase:replace",
        "disasterRemainingSec:replace",
        "shelters:add",
        "shelters:remove",
        "shelters:change",
        "bombs:add",
        "bombs:remove",
        "bombs:change",
        "serverTimeMs:replace",
        "killFeed:add",
        "killFeed:remove",
        "killFeed:change",
        "roomDisplayName:replace",
        "humanCount:replace",
        "botCount:replace",
        "hostSessionId:replace",
        "humanSlotInfos:add",
        "humanSlotInfos:remove",
        "humanSlotInfos:change",
        "countdownRemainingSec:replace",
        "winnerEntityId:replace",
    };
    // The most figures the match screen takes. A match has at most 8 humans
    // and a few dozen robots; 256 leaves room for several times that, and
    // 256 markers still draw within a 60 Hz frame (twice as many would not).
    // A state with more is no game this client can show (a fault or an
    // attack): the room ends with a reason instead of freezing the screen.
    static constexpr std::size_t MAX_FIGURES = 256;

    // Where the player's input comes from. The action map and the controls
    // may be absent: no action is then held and key names show as "?", or no
    // joystick is read and no controls are shown.
    struct PlayerInput {
        // The keys and touch buttons; texts name its keys.
        const input::InputActionMap* action_map = nullptr;
        OnScreenControlsView* controls = nullptr;
        // Decides whether the on-screen controls are shown (phones only).
        platform::OsInfo os;
    };

    // settings and music may be null: the nickname then falls back to "玩家"
    // and no music plays.
    MatchController(room::RoomHolder& holder, settings::SettingsManager* settings,
                    sound::MusicPlayer* music, platform::FrameLoop& frame_loop,
                    platform::Clock& clock, GameMapView& map, GameUiView& ui,
                    QObject* parent = nullptr);
    ~MatchController() override;

    // The input of the match; call before start.
    void set_player_input(PlayerInput input);
    // When state changes refresh the screen: once per update unless told
    // otherwise (the comparison tests run both ways).
    void set_refresh_policy(RefreshScheduler::Policy policy) { _refreshes.set_policy(policy); }
    // Where the joined room is kept for a rejoin after the program stopped
    // unasked (see RejoinKeeper); none keeps nothing. Set before start().
    void set_rejoin_ticket(const settings::RejoinTicket* ticket) {
        _membership.set_rejoin_ticket(ticket);
    }

    // Runs the creation steps of the match screen: binds the held room and
    // runs the first refresh, or offers the connect button when no room is
    // held. Call once, after connecting to the signals.
    void start();

    [[nodiscard]] const QString& my_entity_id() const { return _own.id(); }
    [[nodiscard]] const QString& eliminated_my_entity_id() const { return _own.eliminated_id(); }
    [[nodiscard]] RoomPhase current_phase() const { return _progress.phase(); }
    // Whether leaving the room now loses the match: during play (its start
    // countdown included) while the player has not been put out. Leaving
    // the lobby or the result table costs nothing.
    [[nodiscard]] bool leaving_forfeits() const;
    [[nodiscard]] std::int64_t defuse_penalty_until_ms() const {
        return _defuse_penalty.until_ms();
    }
    [[nodiscard]] bool bgm_started_for_game() const { return _music.started_for_game(); }
    [[nodiscard]] const EventFeed& feed() const { return _feed; }
    [[nodiscard]] const TargetSelection& target_selection() const { return _targets; }
    [[nodiscard]] const BombStatus& bomb_status() const { return _bombs; }

    using Timing = MatchTiming;
    [[nodiscard]] const Timing& timing() const { return _room_settings.timing(); }

public slots:
    // Events of the side panel.
    void on_connect_pressed();
    void on_ready_pressed();
    void on_capacity_changed(int value);
    void on_bot_count_changed(int value);
    void on_leave_room_pressed();
    // Events of the map panel (its ready button uses on_ready_pressed).
    void on_game_over_leave_pressed();
    void on_game_over_rematch_pressed();

signals:
    // The player left the room on purpose, or pressed connect without a room:
    // show the room browser (the room client stays in the holder).
    void exit_to_room_browser_requested();
    // The membership ended otherwise, or the room failed: show the title screen.
    void exit_to_title_requested();
    // Just before exit_to_title_requested when the membership ended without
    // the player asking (a kick, a connection that could not be won back):
    // the short Chinese sentence that tells the player why.
    void membership_lost(const QString& reason);
    // A sound cue of the named category ("oath", "set-bomb", ...) is due.
    void cue_raised(const QString& category);

private:
    // The work of the player's actions: messages, cues, log and feed lines,
    // foot notes and target cycling.
    class InputEffects final : public ActionInput::Effects {
    public:
        explicit InputEffects(MatchController& controller) : _controller(controller) {}
        void send(const OutgoingMessage& message) override;
        void play_cue(const QString& category) override;
        void log(const QString& line) override;
        void append_local_feed(const QString& line) override;
        void show_self_foot_note(const QString& text, const Rgba& colour) override;
        void cycle_target(int direction) override;

    private:
        MatchController& _controller;
    };

    // The joined room while the membership lasts; null before and after.
    [[nodiscard]] room::Room* _room() const { return _membership.room(); }
    [[nodiscard]] bool _has_room() const { return _room() != nullptr; }
    // Registers the handlers of the server's messages and binds the room.
    void _bind_room();

    void _on_assign(const QVariant& payload);
    void _on_eliminated(const QVariant& payload);
    void _on_defuse_punishment(const QVariant& payload);
    void _on_defuse_blocked(const QVariant& payload);
    // The room is let go: the screen goes where the way it ended says.
    void _on_membership_ended(RoomMembership::Ending ending, const QString& reason);
    void _send_nickname();
    [[nodiscard]] QString _player_nickname() const;

    void _update_state_display();
    // The feed lines that the last refresh's own steps added after its feed
    // step (the set-bomb line), shown without waiting for the next refresh.
    void _show_late_feed_lines();
    // The refresh's feed step: merges the server's lines with the local ones
    // and shows them, with the foot note of a kill they confirm.
    void _show_feed(const room::StateRecord& state);
    void _refresh_lobby(const room::StateRecord& state, int bot_count);
    void _refresh_finished(const room::StateRecord& state);
    void _refresh_playing(const room::StateRecord& state);

    // Every frame: the action input, then the countdown and hazard bar.
    void _process_frame(double delta_sec);
    // The on-screen controls show on phones while the player can play.
    void _update_on_screen_controls_visibility();

    // Adds a line of the client's own to the event feed; it shows from the
    // next full refresh on.
    void _append_local_feed(const QString& msg) { _feed.append_local(msg); }
    // The kill confirmation, the defuse penalty and the player's own
    // actions each leave a note under the player's figure.
    void _show_foot_note(const FootNoteView& note);
    void _play_cue(const QString& category);

    room::RoomHolder& _holder;
    settings::SettingsManager* _settings;
    platform::FrameLoop& _frame_loop;
    // Play needs every frame: the input, the start countdown, the hazard bar.
    platform::FrameDemand _play_frames{_frame_loop};
    platform::Clock& _clock;
    GameMapView& _map;
    GameUiView& _ui;
    PlayerInput _player_input;
    RoomSettings _room_settings;
    EventFeed _feed;
    TargetSelection _targets;
    BombStatus _bombs;
    HazardStatus _hazard;
    InputEffects _input_effects{*this};
    ActionInput _input;
    MatchMusic _music;
    LobbySeats _lobby_seats;
    FigureRoster _roster;
    FigureTransitions _transitions{[this](const QString& category) { _play_cue(category); }};
    // Runs the full refresh once per state update of the room.
    RefreshScheduler _refreshes{[this] { _update_state_display(); },
                                [this] { _show_late_feed_lines(); }};
    bool _started = false;

    OwnFigure _own;
    MatchProgress _progress;
    bool _nickname_sent_in_lobby = false;
    DefusePenalty _defuse_penalty;
    // Last, so that it goes first: the room's handlers point at the parts
    // above, and the music stops after the room is let go.
    RoomMembership _membership;
};

} // namespace match
