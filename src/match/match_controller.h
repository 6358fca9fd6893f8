#pragma once

#include "match/event_feed.h"
#include "match/figure_record_cache.h"
#include "match/game_map_view.h"
#include "match/game_ui_view.h"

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
class SettingsManager;
}

namespace sound {
class MusicPlayer;
class SoundEffects;
} // namespace sound

namespace match {

// The root of the match screen. It takes the joined room from the session
// holder, listens to the room's messages, events and state notifications, and
// on every notification derives what the map panel and the side panel show
// from the room state and its own memory (the full refresh). It turns the
// panels' events into messages to the server or into screen changes, and
// plays the match music.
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
    static constexpr int LOBBY_SLOT_COUNT = 8;
    static constexpr std::int64_t DEFUSE_PENALTY_MS = 4000;
    static constexpr Rgba DEFUSE_PENALTY_NOTE_COLOUR{1.0, 0.82, 0.2, 1.0};
    static constexpr Rgba NO_BAR_COLOUR{1.0, 1.0, 1.0, 1.0};

    // settings, sound and music may be null: the nickname then falls back to
    // "玩家" and nothing is played.
    MatchController(room::RoomHolder& holder, settings::SettingsManager* settings,
                    sound::SoundEffects* sound, sound::MusicPlayer* music,
                    platform::FrameLoop& frame_loop, platform::Clock& clock, GameMapView& map,
                    GameUiView& ui, QObject* parent = nullptr);
    ~MatchController() override;

    // Runs the creation steps of the match screen: binds the held room and
    // runs the first refresh, or offers the connect button when no room is
    // held. Call once, after connecting to the signals.
    void start();

    [[nodiscard]] const QString& my_entity_id() const { return _my_entity_id; }
    [[nodiscard]] const QString& eliminated_my_entity_id() const {
        return _eliminated_my_entity_id;
    }
    [[nodiscard]] const QString& current_phase() const { return _current_phase; }
    [[nodiscard]] double countdown_remaining() const { return _countdown_remaining; }
    [[nodiscard]] std::int64_t defuse_penalty_until_ms() const { return _defuse_penalty_until_ms; }
    [[nodiscard]] bool bgm_started_for_game() const { return _bgm_started_for_game; }
    [[nodiscard]] const EventFeed& feed() const { return _feed; }

    // The timing values, the bomb values in milliseconds.
    struct Timing {
        double oath_response_sec = 2.0;
        double oath_cd_sec = 10.0;
        double disaster_warning_sec = 5.0;
        double disaster_disaster_sec = 5.0;
        double bomb_duration_ms = 7000.0;
        double bomb_arm_ms = 1000.0;
        double bomb_expose_ms = 5000.0;
        double defuse_window_ms = 2000.0;
    };
    [[nodiscard]] const Timing& timing() const { return _timing; }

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
    // Every log line, as it is also printed to standard output.
    void log_line_written(const QString& line);

private:
    // Values of one playing refresh that target selection and the bomb pass
    // produce and the figure list reads.
    struct RefreshTargets {
        QStringList in_range_ids;
        QString preferred_entity_id;
        bool has_own_bomb = false;
        QString own_bomb_target;
    };
    // A figure seen since the last "assign" or lobby refresh, in the order
    // first seen; it stays after it left the state.
    struct KnownEntity {
        QString entity_id;
        QString public_number;
        // The last refresh whose entity map held its key; the figure list
        // shows it as out in every other.
        std::uint64_t seen_in_refresh = 0;
    };

    [[nodiscard]] bool _has_room() const { return _room != nullptr; }
    void _apply_room_ready();
    void _bind_room_state();
    void _release_room();

    void _on_assign(const QVariant& payload);
    void _on_eliminated(const QVariant& payload);
    void _on_defuse_punishment(const QVariant& payload);
    void _on_defuse_blocked(const QVariant& payload);
    void _on_room_leave();
    void _on_room_error(int code, const QString& message);
    void _go_back_to_title();
    void _leave();
    void _send_ready();
    void _send_nickname();
    [[nodiscard]] QString _player_nickname() const;

    void _start_bgm();
    void _stop_bgm();
    void _restart_bgm();

    void _update_state_display();
    void _intake_config(const room::StateRecord& state);
    void _refresh_lobby(const room::StateRecord& state, int bot_count);
    void _refresh_finished(const room::StateRecord& state);
    void _refresh_playing(const room::StateRecord& state);
    [[nodiscard]] FigureRecords _build_figure_records(const room::StateMap& entities);
    [[nodiscard]] FigureListItems _build_entity_list(const RefreshTargets& targets);
    void _remember_entity(const QString& entity_id, const QString& public_number);
    // A known figure whose key stays in the entity map without a record.
    void _keep_known_entity_listed_as_present(const std::string& entity_id);

    // Every frame: the action input, then the countdown and hazard bar step.
    void _process_frame(double delta_sec);
    // Refresh step 5, the on-screen controls' visibility, comes with the
    // action input.
    void _update_virtual_controls_visibility();
    // C4: oath and hazard phases, hazard phase change cue, phase bar.
    void _update_hazard_phase_and_bar(const room::StateRecord& state);
    // C5: the start countdown bar and banner while the countdown runs.
    void _show_start_countdown();
    // C8: figures in bomb range, best index and preferred entity id.
    void _select_targets(const room::StateRecord& state, const FigureRecords& figures,
                         RefreshTargets& targets);
    // C9: bombs on the player, the player's bombs, the carrier's remaining
    // time, the set-bomb cue and line, the last bomb target number.
    void _track_bombs(const room::StateRecord& state, FigureRecords& figures,
                      RefreshTargets& targets);
    // C10: the preferred target, overridden by the player's own bomb.
    void _apply_bomb_target_override(const RefreshTargets& targets);
    // C11: exposure of a bomb on the player, defuse prompt and overlay.
    void _update_defuse_status(const room::StateRecord& state);
    // C12: the "targetRing" of every figure display record.
    void _mark_target_rings(FigureRecords& figures, const RefreshTargets& targets);
    // C15: the top banner by hazard and oath phase.
    void _update_top_banner(const room::StateRecord& state, const FigureRecords& figures);
    // C16: the shelters and the hazard overlay.
    void _update_shelters(const room::StateRecord& state);

    // Adds a line of the client's own to the event feed; it shows from the
    // next full refresh on.
    void _append_local_feed(const QString& msg) { _feed.append_local(msg); }
    void _set_top_banner(const TopBannerView& banner);
    void _play_cue(const QString& category);
    void _log(const QString& line);

    room::RoomHolder& _holder;
    settings::SettingsManager* _settings;
    sound::SoundEffects* _sound;
    sound::MusicPlayer* _bgm_player;
    platform::FrameLoop& _frame_loop;
    platform::Clock& _clock;
    GameMapView& _map;
    GameUiView& _ui;
    EventFeed _feed;

    std::shared_ptr<room::RoomClient> _client;
    std::shared_ptr<room::Room> _room;
    // A room let go of while one of its own signals runs; kept alive until
    // the controller goes.
    std::shared_ptr<room::Room> _released_room;
    bool _room_bound = false;
    bool _started = false;

    QString _my_entity_id;
    QString _eliminated_my_entity_id;
    QString _current_phase = QStringLiteral("lobby");
    double _countdown_remaining = 0.0;
    std::vector<KnownEntity> _known_entity_ids;
    QHash<QString, std::size_t> _known_entity_index;
    std::uint64_t _refresh_count = 0;
    FigureRecordCache _figure_cache;
    // The figures present in the state at this refresh, in the map's order.
    std::vector<FigureRecordCache::Figure*> _present_figures;
    QHash<QString, bool> _last_oath_done;
    QHash<QString, QString> _last_head_kind;
    // The seat list last handed to the side panel; none outside the lobby.
    std::optional<LobbySeatList> _last_lobby_seats;
    bool _nickname_sent_in_lobby = false;
    bool _intended_exit_to_lobby = false;
    bool _bgm_started_for_game = false;
    bool _bgm_restart_connected = false;
    std::int64_t _defuse_penalty_until_ms = 0;
    Timing _timing;

    // Owned by the bomb and hazard status; the refresh resets them.
    bool _was_bomb_exposed_on_me = false;
    QString _last_my_bomb_target_public_number;
    double _disaster_display_sec = 0.0;
    QString _last_disaster_phase;
};

} // namespace match
