#pragma once

#include "match/game_map_view.h"
#include "match/game_ui_view.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class Clock;
}

namespace room {
class StateValue;
}

namespace match {

// The running list of what happened in the room: the server's kill feed
// merged with the client's own lines, each shown with the time of day at
// which the client first saw it and ordered by that moment.
class EventFeed {
public:
    using CuePlayer = std::function<void(const QString& category)>;

    // Foot note of a confirmed kill of a human carrying the player's bomb.
    static constexpr Rgba KILL_NOTE_COLOUR{0.95, 0.2, 0.2, 1.0};

    EventFeed(const platform::Clock& clock, CuePlayer play_cue, GameMapView& map, GameUiView& ui);

    // Appends a local line; it shows from the next merge on.
    void append_local(const QString& msg);

    // Merges the state's killFeed (none when absent) with the local lines and
    // hands the display lines to the side panel. Plays the cues of server
    // lines seen for the first time and confirms a kill on the player's last
    // bomb target, emptying last_bomb_target_number when it does.
    void merge_and_show(const room::StateValue& kill_feed, QString& last_bomb_target_number);

    // Going back to the title: drops the local lines only.
    void clear_local();
    // Leaving the room: drops the local lines and everything remembered of
    // the server's lines.
    void clear_all();

    [[nodiscard]] std::size_t local_line_count() const { return _local_feed.size(); }
    [[nodiscard]] std::size_t stamp_count() const { return _kill_feed_entry_ts.size(); }
    [[nodiscard]] std::size_t first_seen_count() const { return _kill_feed_first_seen.size(); }

private:
    // When the client first saw a line. The sequence number orders lines whose
    // sort keys are equal by the moment they were made.
    struct Stamp {
        QString t;
        double sort = 0.0;
        std::uint64_t sequence = 0;
    };
    struct LocalEntry {
        Stamp stamp;
        QString msg;
    };

    void _on_first_sight(const QString& text, QString& last_bomb_target_number);
    void _confirm_kill(const QString& text, QString& last_bomb_target_number);

    const platform::Clock& _clock;
    CuePlayer _play_cue;
    GameMapView& _map;
    GameUiView& _ui;

    std::vector<LocalEntry> _local_feed;
    QSet<QString> _kill_feed_first_seen;
    QHash<QString, Stamp> _kill_feed_entry_ts;
    std::uint64_t _next_sequence = 0;
};

} // namespace match
