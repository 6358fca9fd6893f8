// The event feed keeps only its newest lines and adds new ones in place
// instead of merging and sorting everything at each refresh. This test holds
// it against the plain rule it replaces: every line of the server's list and
// every local line, stamped when first met, sorted by stamp, all rebuilt at
// every merge. Long random runs of server list changes, local lines, clock
// steps and repeated merges must show exactly the newest lines of the plain
// rule, and play the same cues and foot notes in the same order.
#include "match/event_feed.h"

#include "fake_room.h"
#include "match/integer_text.h"
#include "platform/clock.h"
#include "recording_views.h"
#include "room/schemas/game_state.h"
#include "settings/text_utils.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

namespace {

using GS = room::schemas::GameStateFields;
using test_support::FakeRoom;

// The feed as first written: all lines, rebuilt and sorted at every merge.
class PlainFeed {
public:
    explicit PlainFeed(const platform::Clock& clock) : _clock(clock) {}

    void append_local(const QString& msg) {
        _local.push_back(Entry{_clock.time_of_day_text(),
                               static_cast<double>(_clock.monotonic_ms()), _sequence++, msg});
    }

    // The list as the state holds it: none when absent.
    QStringList merge(const std::optional<QStringList>& server, QString& last_target) {
        std::vector<Entry> lines;
        const QString now_text = _clock.time_of_day_text();
        const auto now_ms = static_cast<double>(_clock.monotonic_ms());
        if (server && server->isEmpty()) {
            _first_seen.clear();
            _stamps.clear();
        }
        if (server) {
            for (qsizetype i = 0; i < server->size(); ++i) {
                const QString& text = server->at(i);
                if (text.isEmpty()) {
                    continue;
                }
                if (!_first_seen.contains(text)) {
                    _first_seen.insert(text);
                    first_sight(text, last_target);
                }
                const QString key = QString::number(i) + u':' + text;
                if (!_stamps.contains(key)) {
                    _stamps.insert(key, Entry{now_text, now_ms + static_cast<double>(i) * 0.001,
                                              _sequence++, QString()});
                }
                Entry line = _stamps.value(key);
                line.msg = text;
                lines.push_back(line);
            }
        }
        lines.insert(lines.end(), _local.begin(), _local.end());
        std::stable_sort(lines.begin(), lines.end(), [](const Entry& a, const Entry& b) {
            return a.sort != b.sort ? a.sort < b.sort : a.sequence < b.sequence;
        });
        QStringList shown;
        for (const Entry& line : lines) {
            shown.append(QStringLiteral("[%1] %2").arg(line.t, line.msg));
        }
        return shown;
    }

    QStringList cues;
    QStringList notes;

private:
    struct Entry {
        QString t;
        double sort = 0.0;
        std::uint64_t sequence = 0;
        QString msg;
    };

    void first_sight(const QString& text, QString& last_target) {
        if (text.contains(QStringLiteral("炸弹爆炸"))) {
            cues.append(QStringLiteral("explosion"));
        }
        if (text.contains(QStringLiteral("因为试图谋杀机器人"))) {
            cues.append(QStringLiteral("punished"));
        }
        if (text.contains(QStringLiteral("被灾害杀死"))) {
            cues.append(QStringLiteral("disaster-death"));
        }
        if (!text.contains(QStringLiteral("炸弹爆炸，被炸的#")) ||
            !text.contains(QStringLiteral("是人类，出局！"))) {
            return;
        }
        const qsizetype hash = text.indexOf(u'#');
        const qsizetype is_word = text.indexOf(u'是', hash + 1);
        if (hash < 0 || is_word < 0) {
            return;
        }
        const QString victim = settings::trimmed_text(text.mid(hash + 1, is_word - hash - 1));
        if (match::equal_as_integers(victim, last_target)) {
            notes.append(QStringLiteral("你成功击杀了 #%1").arg(victim));
            last_target.clear();
        }
    }

    const platform::Clock& _clock;
    std::vector<Entry> _local;
    QSet<QString> _first_seen;
    QHash<QString, Entry> _stamps;
    std::uint64_t _sequence = 0;
};

struct RunCase {
    const char* name;
    std::uint32_t seed;
    int steps;
    // How the server treats its list: it keeps its newest `keep` lines (0:
    // never trims), and how often it does something other than appending.
    int keep;
    int shuffle_percent;
};

[[maybe_unused]] void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class EventFeedEquivalenceTest : public ::testing::TestWithParam<RunCase> {
protected:
    platform::ManualClock clock;
    test_support::RecordingGameMap map;
    test_support::RecordingGameUi ui;
    QStringList cues;
    match::EventFeed feed{clock, [this](const QString& c) { cues.append(c); }};
    PlainFeed plain{clock};
    FakeRoom room;
};

// Texts that repeat (equal lines at several indexes, lines that come back),
// carry cue fragments and report kills of humans by number.
QString random_text(std::mt19937& random) {
    static const QStringList POOL{
        QStringLiteral("甲走了一步"),
        QStringLiteral("#3 的炸弹爆炸，被炸的#9是机器人"),
        QStringLiteral("#4 因为试图谋杀机器人被处罚"),
        QStringLiteral("#5 被灾害杀死"),
        QStringLiteral("炸弹爆炸，被炸的#7是人类，出局！"),
        QStringLiteral("炸弹爆炸，被炸的#07是人类，出局！"),
    };
    const int pick = static_cast<int>(random() % 10);
    if (pick < static_cast<int>(POOL.size())) {
        return POOL.at(pick);
    }
    return QStringLiteral("第%1行").arg(random() % 400);
}

TEST_P(EventFeedEquivalenceTest, ShowsTheNewestLinesOfThePlainFeedWithTheSameCuesAndNotes) {
    const RunCase& c = GetParam();
    std::mt19937 random(c.seed);
    std::optional<QStringList> server = QStringList{};
    QString feed_target;
    QString plain_target;
    std::int64_t now_ms = 1'000;
    int merges = 0;
    for (int step = 0; step < c.steps; ++step) {
        const int what = static_cast<int>(random() % 100);
        if (what < 25) {
            const QString line = random_text(random);
            feed.append_local(line);
            plain.append_local(line);
        } else if (what < 30) {
            // The player's bomb target, as the bomb status sets it.
            feed_target = plain_target = QString::number(random() % 2 == 0 ? 7 : 9);
        } else if (what < 30 + c.shuffle_percent) {
            if (!server) {
                server = QStringList{};
            }
            switch (random() % 6) {
            case 0:
                server.reset();
                break;
            case 1:
                server->clear();
                break;
            case 2:
                if (!server->isEmpty()) {
                    server->removeAt(static_cast<qsizetype>(random() % server->size()));
                }
                break;
            case 3:
                server->prepend(random_text(random));
                break;
            case 4:
                if (!server->isEmpty()) {
                    (*server)[static_cast<qsizetype>(random() % server->size())] =
                        random() % 4 == 0 ? QString() : random_text(random);
                }
                break;
            default:
                server->insert(static_cast<qsizetype>(random() % (server->size() + 1)),
                               random_text(random));
                break;
            }
        } else {
            if (!server) {
                server = QStringList{};
            }
            server->append(random_text(random));
            if (c.keep > 0 && server->size() > c.keep) {
                server->removeFirst();
            }
        }
        if (server) {
            room.set_kill_feed(*server);
        } else {
            room.clear_field(GS::killFeed);
        }
        // Often several merges in one millisecond, sometimes none for a while.
        now_ms += static_cast<std::int64_t>(random() % 3);
        clock.set_ms(now_ms);
        clock.set_time_of_day_text(QStringLiteral("10:%1:%2")
                                       .arg((now_ms / 60'000) % 60, 2, 10, QLatin1Char('0'))
                                       .arg((now_ms / 1'000) % 60, 2, 10, QLatin1Char('0')));
        const int repeat = static_cast<int>(random() % 3);
        for (int r = 0; r < repeat; ++r) {
            // Shown as the match controller shows it: the kill note uses
            // the target's number up.
            const match::EventFeed::View view =
                feed.merge(room.root().field(GS::killFeed), feed_target);
            if (view.kill_note) {
                feed_target.clear();
                map.set_self_foot_note(view.kill_note->text, view.kill_note->colour);
            }
            ui.set_feed_lines(view.lines);
            const QStringList all = plain.merge(server, plain_target);
            ++merges;
            const QStringList newest = all.mid(std::max<qsizetype>(
                0, all.size() - static_cast<qsizetype>(match::EventFeed::MAX_FEED_LINES)));
            ASSERT_EQ(ui.last_feed_lines(), newest) << "step " << step << " merge " << merges;
            ASSERT_EQ(feed_target, plain_target) << "step " << step;
        }
    }
    EXPECT_EQ(cues, plain.cues);
    QStringList notes;
    for (const auto& call : map.calls_of(QStringLiteral("set_self_foot_note"))) {
        notes.append(call.args.value(0).toString());
    }
    EXPECT_EQ(notes, plain.notes);
    // The runs are long enough to reach the limit and to confirm kills.
    EXPECT_GT(merges, 500);
    EXPECT_FALSE(plain.notes.isEmpty());
    EXPECT_EQ(ui.last_feed_lines().size(),
              static_cast<qsizetype>(match::EventFeed::MAX_FEED_LINES));
    EXPECT_LE(feed.local_line_count(), match::EventFeed::MAX_FEED_LINES);
}

INSTANTIATE_TEST_SUITE_P(Runs, EventFeedEquivalenceTest,
                         ::testing::Values(RunCase{"ServerKeepsTwentyLines", 11, 1'500, 20, 5},
                                           RunCase{"ServerNeverTrims", 12, 1'500, 0, 3},
                                           RunCase{"ServerReshufflesOften", 13, 1'500, 40, 30},
                                           RunCase{"LongRunAtTheLimit", 14, 3'000, 30, 10}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
