#pragma once

#include "match/rgba.h"
#include "match/view_records.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Clock;
}

namespace room {
class StateList;
class StateValue;
} // namespace room

namespace match {

// The running list of what happened in the room: the server's kill feed
// merged with the client's own lines, each shown with the time of day at
// which the client first saw it and ordered by that moment.
//
// Only the newest MAX_FEED_LINES lines are shown. The feed keeps the shown
// lines in order and, as long as lines are only added, puts the new ones in
// place instead of sorting everything again; a line that leaves or changes
// makes it choose the newest lines anew. The server's list is compared with
// the one of the last merge index by index, so an unchanged list costs one
// byte comparison per line, and a refresh that changes nothing hands the
// side panel the very same list.
class EventFeed {
public:
    using CuePlayer = std::function<void(const QString& category)>;

    // What a merge shows: the side panel's lines and, when a line seen for
    // the first time confirms a kill on the player's last bomb target, the
    // foot note that says so.
    struct View {
        QStringList lines;
        std::optional<FootNoteView> kill_note;
    };

    // Foot note of a confirmed kill of a human carrying the player's bomb.
    static constexpr Rgba KILL_NOTE_COLOUR{0.95, 0.2, 0.2, 1.0};
    // The panel shows this many of the newest lines: several minutes of a
    // busy match (the server itself keeps 20), while a server that floods
    // the feed cannot make the panel lay out thousands of lines at every
    // change.
    static constexpr std::size_t MAX_FEED_LINES = 100;
    // Stamps of lines that have left the server's list are kept so that a
    // line coming back to its index keeps its time, but a server that keeps
    // its newest lines moves every line to a new index at each new one
    // (twenty stamps per line) and would grow the store without end in a
    // flood. Up to this many stamps of lines no longer listed are kept, the
    // newest made; older ones are forgotten, and such a line counts as new.
    static constexpr std::size_t MAX_DEPARTED_STAMPS = 10'000;

    EventFeed(const platform::Clock& clock, CuePlayer play_cue);

    // Appends a local line; it shows from the next merge on.
    void append_local(const QString& msg);
    // Whether local lines wait for the next merge.
    [[nodiscard]] bool has_waiting_local_lines() const { return _new_local_lines > 0; }

    // Merges the state's killFeed (none when absent) with the local lines.
    // Plays the cues of server lines seen for the first time and confirms at
    // most one kill on the player's last bomb target (empty for none): once
    // confirmed, that number is used up.
    [[nodiscard]] View merge(const room::StateValue& kill_feed,
                             const QString& last_bomb_target_number);

    // Going back to the title: drops the local lines only.
    void clear_local();
    // Leaving the room: drops the local lines and everything remembered of
    // the server's lines.
    void clear_all();

    // The local lines kept: the newest MAX_FEED_LINES, as no older one can
    // be among the lines shown.
    [[nodiscard]] std::size_t local_line_count() const { return _local_feed.size(); }
    [[nodiscard]] std::size_t stamp_count() const { return _kill_feed_entry_ts.size(); }
    [[nodiscard]] std::size_t first_seen_count() const { return _kill_feed_first_seen.size(); }

private:
    // When the client first saw a line. The sequence number orders lines whose
    // sort keys are equal by the moment they were made; as every stamp has its
    // own, the order of the feed is strict.
    struct Stamp {
        QString t;
        double sort = 0.0;
        std::uint64_t sequence = 0;
    };
    // A line as the panel shows it, with the stamp that places it.
    struct Line {
        Stamp stamp;
        QString display;
    };
    // The server's list as of the last merge, index by index.
    struct ServerLine {
        std::string utf8;
        // Empty for an element that shows nothing (none, empty, not a text).
        Line line;
        [[nodiscard]] bool shows() const { return !line.display.isEmpty(); }
    };

    static bool earlier(const Line& a, const Line& b);
    void _on_first_sight(const QString& text);
    void _confirm_kill(const QString& text);
    // Takes the server's list in; tells whether a line shown so far may
    // have gone, and collects the lines that are new.
    bool _take_server_lines(const room::StateValue& kill_feed, std::vector<const Line*>& added);
    [[nodiscard]] Stamp _stamp_now(double index);
    // Forgets the oldest stamps of lines no longer listed, down to half the
    // allowance, so that the work is done once per many new stamps.
    void _forget_departed_stamps(const room::StateList& list);
    // Chooses the newest lines from everything there is.
    void _choose_shown_lines();
    // Puts new lines in their places among the shown ones.
    void _add_shown_lines(std::vector<const Line*>& added);

    const platform::Clock& _clock;
    CuePlayer _play_cue;

    std::deque<Line> _local_feed;
    // Local lines appended since the last merge, at the back of _local_feed.
    std::size_t _new_local_lines = 0;
    QSet<QString> _kill_feed_first_seen;
    QHash<QString, Stamp> _kill_feed_entry_ts;
    std::uint64_t _next_sequence = 0;

    std::vector<ServerLine> _server_lines;
    // The last merge had a server list (its lines are among the shown ones).
    bool _server_list_present = false;
    // The time of day of the merge under way, taken once when first needed.
    QString _merge_time_text;
    double _merge_ms = 0.0;
    bool _merge_time_taken = false;
    // The merge under way: the number a kill line is compared with, and the
    // note of the kill it confirmed.
    QString _merge_target_number;
    std::optional<FootNoteView> _merge_kill_note;

    // The lines shown, oldest first, at most MAX_FEED_LINES.
    std::vector<Line> _shown;
    QStringList _shown_lines;
};

} // namespace match
