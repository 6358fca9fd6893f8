/*
 * Turns the room's kill feed and the client's own messages into one time-ordered list, playing
 * cues and confirming a kill on the way. A merge first compares the server's list with the stored
 * copy and collects pointers to new lines, stamping those without a stamp. If a shown line went or
 * changed, the shown list is rebuilt from the stored lines; otherwise the new lines are worked
 * into it. The pointers lead into _server_lines and _local_feed, so neither container may move its
 * elements until the merge is done. _shown and _shown_lines hold the same lines in the same order
 * and must change together.
 */
#include "match/event_feed.h"

#include "match/integer_text.h"
#include "platform/clock.h"
#include "room/state/state_node.h"
#include "settings/text_utils.h"

#include <algorithm>
#include <iterator>

namespace match {

namespace {

// These fragments are searched for in the server's text, so they must match its wording exactly.
// HUMAN_HIT_FRAGMENT starts with EXPLOSION_FRAGMENT, so a line that can confirm a kill also plays
// the explosion cue.
const QString EXPLOSION_FRAGMENT = QStringLiteral("炸弹爆炸");
const QString PUNISHED_FRAGMENT = QStringLiteral("因为试图谋杀机器人");
const QString DISASTER_DEATH_FRAGMENT = QStringLiteral("被灾害杀死");
const QString HUMAN_HIT_FRAGMENT = QStringLiteral("炸弹爆炸，被炸的#");
const QString HUMAN_OUT_FRAGMENT = QStringLiteral("是人类，出局！");

// Lines carry names from other players; each shows on one line.
QString display_line(const QString& time_text, const QString& msg) {
    // The two-argument arg fills both places in one pass, so a "%1" inside msg stays as written.
    // The brackets keep the result from being empty, which ServerLine::shows relies on.
    return QStringLiteral("[%1] %2").arg(time_text, settings::one_line_text(msg));
}

} // namespace

EventFeed::EventFeed(const platform::Clock& clock, CuePlayer play_cue)
    : _clock(clock), _play_cue(std::move(play_cue)) {}

bool EventFeed::earlier(const Line& a, const Line& b) {
    if (a.stamp.sort != b.stamp.sort) {
        return a.stamp.sort < b.stamp.sort;
    }
    return a.stamp.sequence < b.stamp.sequence;
}

void EventFeed::append_local(const QString& msg) {
    const QString time_text = _clock.time_of_day_text();
    // The stamp is taken here and not at the merge, so the line is placed by the moment it was
    // appended.
    _local_feed.push_back(
        Line{Stamp{time_text, static_cast<double>(_clock.monotonic_ms()), _next_sequence++},
             display_line(time_text, msg)});
    // The count is capped like the feed itself, because merge subtracts it from the feed's size.
    // After 130 appends without a merge both are 100 and the new lines start at index 0; an
    // uncapped count would make the unsigned subtraction wrap.
    _new_local_lines = std::min(_new_local_lines + 1, MAX_FEED_LINES);
    if (_local_feed.size() > MAX_FEED_LINES) {
        _local_feed.pop_front();
    }
}

EventFeed::Stamp EventFeed::_stamp_now(double index) {
    // Lines stamped in one merge share one clock reading, and the index adds a thousandth of a
    // millisecond to keep the server's order. At 5000 ms, the line at index 3 sorts at 5000.003.
    if (!_merge_time_taken) {
        _merge_time_taken = true;
        _merge_time_text = _clock.time_of_day_text();
        _merge_ms = static_cast<double>(_clock.monotonic_ms());
    }
    return Stamp{_merge_time_text, _merge_ms + index * 0.001, _next_sequence++};
}

EventFeed::View EventFeed::merge(const room::StateValue& kill_feed,
                                 const QString& last_bomb_target_number) {
    _merge_time_taken = false;
    _merge_target_number = last_bomb_target_number;
    _merge_kill_note.reset();
    std::vector<const Line*> added;
    const bool removed = _take_server_lines(kill_feed, added);
    // The rebuild reads the stored lines directly, waiting local ones included, so `added` is not
    // needed on this path.
    if (removed) {
        _choose_shown_lines();
    } else {
        for (std::size_t i = _local_feed.size() - _new_local_lines; i < _local_feed.size(); ++i) {
            added.push_back(&_local_feed[i]);
        }
        if (!added.empty()) {
            _add_shown_lines(added);
        }
    }
    _new_local_lines = 0;
    // Unchanged lines are the same shared list: the panel compares nothing.
    return View{.lines = _shown_lines, .kill_note = std::move(_merge_kill_note)};
}

bool EventFeed::_take_server_lines(const room::StateValue& kill_feed,
                                   std::vector<const Line*>& added) {
    const room::StateList* list = kill_feed.list();
    const auto any_shown = [](const auto& begin, const auto& end) {
        return std::any_of(begin, end, [](const ServerLine& line) { return line.shows(); });
    };
    if (list == nullptr) {
        // Only the local lines show; what was seen is kept for the list's return.
        const bool removed =
            _server_list_present && any_shown(_server_lines.begin(), _server_lines.end());
        _server_list_present = false;
        return removed;
    }
    // An empty list, unlike an absent one, wipes the memory: a text that comes later plays its
    // cues again and gets a new time.
    if (list->size() == 0) {
        _kill_feed_first_seen.clear();
        _kill_feed_entry_ts.clear();
    }
    // Lines that were kept while the list was absent show again.
    const bool was_present = _server_list_present;
    _server_list_present = true;
    bool removed = false;
    const std::size_t count = list->size();
    if (_server_lines.size() > count) {
        removed =
            was_present && any_shown(_server_lines.begin() + static_cast<std::ptrdiff_t>(count),
                                     _server_lines.end());
        _server_lines.resize(count);
    }
    // Room for every line now, so that the lines collected stay in place.
    _server_lines.reserve(count);
    static const std::string NO_TEXT;
    for (std::size_t i = 0; i < count; ++i) {
        const room::StateValue& element = list->at(i);
        const std::string& utf8 = element.is_string() ? element.utf8() : NO_TEXT;
        // Comparing the raw bytes first avoids converting the text and building a key for an
        // unchanged element.
        if (i < _server_lines.size() && _server_lines[i].utf8 == utf8) {
            // The same line at the same index: seen, stamped, and shown
            // already unless the list was absent at the last merge.
            if (!was_present && _server_lines[i].shows()) {
                added.push_back(&_server_lines[i].line);
            }
            continue;
        }
        if (i == _server_lines.size()) {
            _server_lines.emplace_back();
        } else if (_server_lines[i].shows() && was_present) {
            removed = true;
        }
        // The new bytes are stored and the old line blanked before the empty check, so an element
        // without text stops showing and still matches at the next merge.
        ServerLine& line = _server_lines[i];
        line.utf8 = utf8;
        line.line = Line{};
        const QString text = element.to_qstring();
        if (text.isEmpty()) {
            continue;
        }
        // Cues go by text alone, while stamps go by index and text. If "A" moves from index 1 to
        // index 0, it plays nothing again, but its key changes from "1:A" to "0:A" and it may need
        // a new stamp.
        if (!_kill_feed_first_seen.contains(text)) {
            _kill_feed_first_seen.insert(text);
            _on_first_sight(text);
        }
        const QString entry_key = QString::number(i) + u':' + text;
        auto stamp = _kill_feed_entry_ts.find(entry_key);
        if (stamp == _kill_feed_entry_ts.end()) {
            stamp = _kill_feed_entry_ts.insert(entry_key, _stamp_now(static_cast<double>(i)));
        }
        line.line = Line{stamp.value(), display_line(stamp->t, text)};
        added.push_back(&line.line);
    }
    // With 20 lines listed, the clean-up starts at 10,021 stamps. It runs after the loop, when the
    // listed lines have their stamps.
    if (static_cast<std::size_t>(_kill_feed_entry_ts.size()) > count + MAX_DEPARTED_STAMPS) {
        _forget_departed_stamps(*list);
    }
    return removed;
}

void EventFeed::_forget_departed_stamps(const room::StateList& list) {
    // The keys must be built just as in _take_server_lines, or stamps of listed lines would pass
    // for departed ones.
    QSet<QString> listed;
    listed.reserve(static_cast<qsizetype>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const QString text = list.at(i).to_qstring();
        if (!text.isEmpty()) {
            listed.insert(QString::number(i) + u':' + text);
        }
    }
    std::vector<std::uint64_t> departed;
    for (auto it = _kill_feed_entry_ts.cbegin(); it != _kill_feed_entry_ts.cend(); ++it) {
        if (!listed.contains(it.key())) {
            departed.push_back(it->sequence);
        }
    }
    const std::size_t keep = MAX_DEPARTED_STAMPS / 2;
    // With fewer departed stamps than `keep`, the cut below would lie before the start of the
    // vector.
    if (departed.size() <= keep) {
        return;
    }
    // Stamps made after this one are kept.
    const auto cut = departed.end() - static_cast<std::ptrdiff_t>(keep);
    // Sequence numbers are unique, so exactly `keep` of them lie at or after the cut once
    // partitioned. Of 10,001 departed stamps, the oldest 5,001 go and 5,000 stay, without a full
    // sort.
    std::nth_element(departed.begin(), cut, departed.end());
    const std::uint64_t oldest_kept = *cut;
    _kill_feed_entry_ts.removeIf([&](const auto& entry) {
        // A line that has stood in the list for long can have a stamp older than the cut, so
        // listed keys are spared explicitly.
        return entry.value().sequence < oldest_kept && !listed.contains(entry.key());
    });
}

void EventFeed::_choose_shown_lines() {
    std::vector<const Line*> all;
    all.reserve(_server_lines.size() + _local_feed.size());
    if (_server_list_present) {
        for (const ServerLine& line : _server_lines) {
            if (line.shows()) {
                all.push_back(&line.line);
            }
        }
    }
    for (const Line& line : _local_feed) {
        all.push_back(&line);
    }
    const auto by_stamp = [](const Line* a, const Line* b) { return earlier(*a, *b); };
    auto first = all.begin();
    // Partitioning first means that at most MAX_FEED_LINES lines are sorted. With 250 lines,
    // `first` is at index 150 and the newest 100 follow it.
    if (all.size() > MAX_FEED_LINES) {
        first = all.end() - static_cast<std::ptrdiff_t>(MAX_FEED_LINES);
        std::nth_element(all.begin(), first, all.end(), by_stamp);
    }
    std::sort(first, all.end(), by_stamp);
    _shown.clear();
    _shown_lines.clear();
    for (auto it = first; it != all.end(); ++it) {
        // Lines are copied, so the shown list stays valid when the server's copy is overwritten or
        // an old local line is dropped.
        _shown.push_back(**it);
        _shown_lines.append((*it)->display);
    }
}

// `added` must not be empty, as its front is read below; merge checks this before the call.
void EventFeed::_add_shown_lines(std::vector<const Line*>& added) {
    std::sort(added.begin(), added.end(),
              [](const Line* a, const Line* b) { return earlier(*a, *b); });
    if (_shown.empty() || earlier(_shown.back(), *added.front())) {
        // The usual case: everything new comes after what is shown.
        for (const Line* line : added) {
            _shown.push_back(*line);
            _shown_lines.append(line->display);
        }
    } else {
        // New lines can belong among the shown ones: one back at its old index has its old stamp,
        // and a local line from 5000 ms sorts before a shown server line at 5000.003. Both
        // sequences are sorted, so one pass interleaves them. Shown lines may be moved out, since
        // `added` points into the other containers.
        std::vector<Line> merged;
        merged.reserve(_shown.size() + added.size());
        auto shown = _shown.begin();
        for (const Line* line : added) {
            while (shown != _shown.end() && earlier(*shown, *line)) {
                merged.push_back(std::move(*shown++));
            }
            merged.push_back(*line);
        }
        std::move(shown, _shown.end(), std::back_inserter(merged));
        _shown = std::move(merged);
        _shown_lines.clear();
        for (const Line& line : _shown) {
            _shown_lines.append(line.display);
        }
    }
    if (_shown.size() > MAX_FEED_LINES) {
        const auto excess = static_cast<std::ptrdiff_t>(_shown.size() - MAX_FEED_LINES);
        _shown.erase(_shown.begin(), _shown.begin() + excess);
        _shown_lines.remove(0, static_cast<qsizetype>(excess));
    }
}

void EventFeed::_on_first_sight(const QString& text) {
    // The three tests are independent: one line can play more than one cue.
    if (text.contains(EXPLOSION_FRAGMENT)) {
        _play_cue(QStringLiteral("explosion"));
    }
    if (text.contains(PUNISHED_FRAGMENT)) {
        _play_cue(QStringLiteral("punished"));
    }
    if (text.contains(DISASTER_DEATH_FRAGMENT)) {
        _play_cue(QStringLiteral("disaster-death"));
    }
    _confirm_kill(text);
}

void EventFeed::_confirm_kill(const QString& text) {
    if (!text.contains(HUMAN_HIT_FRAGMENT) || !text.contains(HUMAN_OUT_FRAGMENT)) {
        return;
    }
    // In "炸弹爆炸，被炸的#07是人类，出局！" the '#' is at 8 and the next '是' at 11, so two characters from 9 on
    // are taken: "07". With a target of "7" the kill is confirmed and the note says "#07".
    const qsizetype hash = text.indexOf(u'#');
    if (hash < 0) {
        return;
    }
    const qsizetype is_word = text.indexOf(u'是', hash + 1);
    if (is_word < 0) {
        return;
    }
    const QString victim = settings::trimmed_text(text.mid(hash + 1, is_word - hash - 1));
    // Numbers are compared by value ("07" is 7); the note shows the text's own spelling.
    if (!equal_as_integers(victim, _merge_target_number)) {
        return;
    }
    _merge_kill_note =
        FootNoteView{QStringLiteral("你成功击杀了 #%1").arg(victim), KILL_NOTE_COLOUR};
    // Used up: no later line of this merge confirms it again.
    _merge_target_number.clear();
}

void EventFeed::clear_local() {
    // The panel goes with the screen; the next merge chooses its lines anew.
    _local_feed.clear();
    // The count must go to zero with the feed, or the next merge would subtract it from a size of
    // 0.
    _new_local_lines = 0;
    // Server lines of a present list stay, with their stamps and times.
    _choose_shown_lines();
}

// _next_sequence runs on, so later stamps still get unused numbers. With the seen texts gone, a
// line met again plays its cues anew.
void EventFeed::clear_all() {
    _local_feed.clear();
    _new_local_lines = 0;
    _kill_feed_first_seen.clear();
    _kill_feed_entry_ts.clear();
    _server_lines.clear();
    _server_list_present = false;
    _shown.clear();
    _shown_lines.clear();
}

} // namespace match
