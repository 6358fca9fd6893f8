#include "match/event_feed.h"

#include "match/integer_text.h"
#include "platform/clock.h"
#include "room/state/state_node.h"
#include "settings/text_utils.h"

#include <algorithm>

namespace match {

namespace {

const QString EXPLOSION_FRAGMENT = QStringLiteral("炸弹爆炸");
const QString PUNISHED_FRAGMENT = QStringLiteral("因为试图谋杀机器人");
const QString DISASTER_DEATH_FRAGMENT = QStringLiteral("被灾害杀死");
const QString HUMAN_HIT_FRAGMENT = QStringLiteral("炸弹爆炸，被炸的#");
const QString HUMAN_OUT_FRAGMENT = QStringLiteral("是人类，出局！");

QString display_line(const QString& time_text, const QString& msg) {
    return QStringLiteral("[%1] %2").arg(time_text, msg);
}

} // namespace

EventFeed::EventFeed(const platform::Clock& clock, CuePlayer play_cue, GameMapView& map,
                     GameUiView& ui)
    : _clock(clock), _play_cue(std::move(play_cue)), _map(map), _ui(ui) {}

void EventFeed::append_local(const QString& msg) {
    _local_feed.push_back(
        LocalEntry{Stamp{_clock.time_of_day_text(), static_cast<double>(_clock.monotonic_ms()),
                         _next_sequence++},
                   msg});
}

void EventFeed::merge_and_show(const room::StateValue& kill_feed,
                               QString& last_bomb_target_number) {
    struct Line {
        Stamp stamp;
        QString text;
    };
    std::vector<Line> lines;
    lines.reserve(_local_feed.size());

    const room::StateList* server_lines = kill_feed.list();
    const QString now_text = _clock.time_of_day_text();
    const auto now_ms = static_cast<double>(_clock.monotonic_ms());

    if (server_lines != nullptr && server_lines->size() == 0) {
        _kill_feed_first_seen.clear();
        _kill_feed_entry_ts.clear();
    }
    if (server_lines != nullptr) {
        for (std::size_t i = 0; i < server_lines->size(); ++i) {
            const QString text = server_lines->at(i).to_qstring();
            if (text.isEmpty()) {
                continue;
            }
            if (!_kill_feed_first_seen.contains(text)) {
                _kill_feed_first_seen.insert(text);
                _on_first_sight(text, last_bomb_target_number);
            }
            const QString entry_key = QString::number(i) + u':' + text;
            auto stamp = _kill_feed_entry_ts.find(entry_key);
            if (stamp == _kill_feed_entry_ts.end()) {
                stamp = _kill_feed_entry_ts.insert(
                    entry_key,
                    Stamp{now_text, now_ms + static_cast<double>(i) * 0.001, _next_sequence++});
            }
            lines.push_back(Line{stamp.value(), text});
        }
    }
    for (const LocalEntry& entry : _local_feed) {
        lines.push_back(Line{entry.stamp, entry.msg});
    }

    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        if (a.stamp.sort != b.stamp.sort) {
            return a.stamp.sort < b.stamp.sort;
        }
        return a.stamp.sequence < b.stamp.sequence;
    });

    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const Line& line : lines) {
        shown.append(display_line(line.stamp.t, line.text));
    }
    _ui.set_feed_lines(shown);
}

void EventFeed::_on_first_sight(const QString& text, QString& last_bomb_target_number) {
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
    _confirm_kill(text, last_bomb_target_number);
}

void EventFeed::_confirm_kill(const QString& text, QString& last_bomb_target_number) {
    if (!text.contains(HUMAN_HIT_FRAGMENT) || !text.contains(HUMAN_OUT_FRAGMENT)) {
        return;
    }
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
    if (!equal_as_integers(victim, last_bomb_target_number)) {
        return;
    }
    _map.set_self_foot_note(QStringLiteral("你成功击杀了 #%1").arg(victim), KILL_NOTE_COLOUR);
    last_bomb_target_number.clear();
}

void EventFeed::clear_local() {
    _local_feed.clear();
}

void EventFeed::clear_all() {
    _local_feed.clear();
    _kill_feed_first_seen.clear();
    _kill_feed_entry_ts.clear();
}

} // namespace match
