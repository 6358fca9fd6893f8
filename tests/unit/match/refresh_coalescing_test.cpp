// A whole match recorded from the development server (lobby, countdown, play
// with moves, an oath, bombs placed, exposed, defused and exploding, robot and
// human kills, a hazard warning and disaster with shelters, the player's
// elimination, the result table and the rematch back to the lobby), played
// through two match controllers: one refreshing at every notification and at
// the whole-state event, as the screen did before, and one refreshing once
// per update. The player must not be able to tell them apart.
//
// The recording is tests/unit/match/fixtures/recorded_match.bin, written by
// tools/record_match_stream.mjs; both ways run on the same bytes here, so
// the comparison holds for the code as it is now, not for a stored answer.
#include "recorded_stream_room.h"
#include "recording_log.h"
#include "recording_views.h"

#include "match/match_controller.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "room/room_holder.h"
#include "sound_testing/recording_music_player.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMap>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable texts in failures.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Policy = match::RefreshScheduler::Policy;
using test_support::RecordedStream;
using test_support::RecordedStreamRoom;

const QString FIXTURE =
    QStringLiteral(CLIENT_SOURCE_DIR "/tests/unit/match/fixtures/recorded_match.bin");
constexpr double FRAME_SEC = 1.0 / 60;

QString text_of(const QVariant& value) {
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

// What the player could tell after one recorded message: what the views show
// and what happened since the message before. Every view operation but the
// foot note sets what its view shows, so a view shows the last call of each
// operation; a foot note pops out, so each one counts. (How often an
// operation is called with the same value is not part of it: that is what
// one refresh per update saves. Likewise the music: each start is heard, and
// whether it plays; a stop of stopped music is not.)
struct Step {
    QMap<QString, QVariantList> views;
    QStringList cues;
    QStringList log_lines;
    QStringList sent;
    QStringList foot_notes;
    QStringList music;
};

// One controller with recording views on its own replay of the recording.
class Replay {
public:
    Replay(const RecordedStream& stream, Policy policy)
        : _stream(stream), _room(std::make_shared<RecordedStreamRoom>(stream.session_id)),
          _policy(policy) {
        _holder.room = _room;
    }

    // Plays the whole recording; a step per message once the screen is up.
    [[nodiscard]] std::vector<Step> play(QString* error) {
        std::vector<Step> steps;
        std::int64_t frames_until_ms = 0;
        for (const RecordedStream::Message& message : _stream.messages) {
            // The frames that ran before this message came.
            while (_controller != nullptr && frames_until_ms + 17 <= message.at_ms) {
                frames_until_ms += 17;
                _clock.set_ms(frames_until_ms);
                _loop.advance(FRAME_SEC);
            }
            _clock.set_ms(message.at_ms);
            _clock.set_time_of_day_text(QStringLiteral("12:%1:%2")
                                            .arg(message.at_ms / 60000 % 60, 2, 10, QChar(u'0'))
                                            .arg(message.at_ms / 1000 % 60, 2, 10, QChar(u'0')));
            if (!_room->play(message.bytes, error)) {
                return {};
            }
            if (_controller == nullptr && _room->joined()) {
                start_screen();
                frames_until_ms = message.at_ms;
            }
            if (_controller != nullptr) {
                steps.push_back(take_step());
            }
        }
        return steps;
    }

    [[nodiscard]] int patches() const { return _room->patch_count(); }
    // Full refreshes run: each one sets the room information once.
    [[nodiscard]] int refreshes() const { return _ui.count(QStringLiteral("set_room_info")); }

private:
    // The match screen comes up once the join is complete, as in the program.
    void start_screen() {
        _controller = std::make_unique<match::MatchController>(_holder, nullptr, &_music, _loop,
                                                               _clock, _map, _ui);
        _controller->set_refresh_policy(_policy);
        QObject::connect(_controller.get(), &match::MatchController::cue_raised,
                         [this](const QString& category) { _cues.append(category); });
        _controller->start();
        // Messages that came before the handlers are handed over from the loop.
        QCoreApplication::sendPostedEvents();
    }

    Step take_step() {
        Step step;
        step.cues = std::exchange(_cues, {});
        step.log_lines = _log.lines.mid(_log_seen);
        _log_seen = _log.lines.size();
        for (qsizetype i = _sent_seen; i < _room->sent().size(); ++i) {
            const RecordedStreamRoom::SentMessage& sent = _room->sent()[i];
            step.sent.append(sent.type + u' ' + text_of(sent.payload));
        }
        _sent_seen = _room->sent().size();
        for (const QString& call : _music.calls().mid(_music_seen)) {
            if (call == u"play") {
                step.music.append(call);
            }
        }
        _music_seen = _music.calls().size();
        step.music.append(_music.is_playing() ? QStringLiteral("playing")
                                              : QStringLiteral("silent"));
        take_calls(QStringLiteral("map."), _map.calls(), _map_seen, step);
        take_calls(QStringLiteral("ui."), _ui.calls(), _ui_seen, step);
        step.views = _views;
        return step;
    }

    void take_calls(const QString& view, const QList<test_support::ViewCall>& calls,
                    qsizetype& seen, Step& step) {
        for (; seen < calls.size(); ++seen) {
            const test_support::ViewCall& call = calls[seen];
            if (call.op == u"set_self_foot_note") {
                step.foot_notes.append(text_of(call.args));
            } else {
                _views.insert(view + call.op, call.args);
            }
        }
    }

    const RecordedStream& _stream;
    std::shared_ptr<RecordedStreamRoom> _room;
    Policy _policy;
    room::RoomHolder _holder;
    test_support::RecordingGameMap _map;
    test_support::RecordingGameUi _ui;
    sound_testing::RecordingMusicPlayer _music;
    platform::FrameLoop _loop;
    platform::ManualClock _clock;
    test_support::RecordingLog _log;
    std::unique_ptr<match::MatchController> _controller;
    QStringList _cues;
    QMap<QString, QVariantList> _views;
    qsizetype _log_seen = 0;
    qsizetype _sent_seen = 0;
    qsizetype _music_seen = 0;
    qsizetype _map_seen = 0;
    qsizetype _ui_seen = 0;
};

struct Outcome {
    std::vector<Step> steps;
    int patches = 0;
    int refreshes = 0;
};

Outcome replay(const RecordedStream& stream, Policy policy) {
    Replay replay(stream, policy);
    QString error;
    Outcome outcome{replay.play(&error), replay.patches(), replay.refreshes()};
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return outcome;
}

QStringList all_of(const std::vector<Step>& steps, QStringList Step::*field) {
    QStringList all;
    for (const Step& step : steps) {
        all += step.*field;
    }
    return all;
}

TEST(RefreshCoalescing, ARecordedMatchLooksAndSoundsTheSameWithOneRefreshPerUpdate) {
    QString error;
    const RecordedStream stream = test_support::read_recorded_stream(FIXTURE, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const Outcome before = replay(stream, Policy::EveryNotification);
    const Outcome after = replay(stream, Policy::OncePerUpdate);
    ASSERT_EQ(before.steps.size(), after.steps.size());
    ASSERT_GT(after.patches, 300);

    for (std::size_t i = 0; i < after.steps.size(); ++i) {
        const Step& old_way = before.steps[i];
        const Step& new_way = after.steps[i];
        SCOPED_TRACE(testing::Message() << "after recorded message " << i);
        EXPECT_EQ(new_way.cues, old_way.cues);
        EXPECT_EQ(new_way.log_lines, old_way.log_lines);
        EXPECT_EQ(new_way.sent, old_way.sent);
        EXPECT_EQ(new_way.foot_notes, old_way.foot_notes);
        EXPECT_EQ(new_way.music, old_way.music);
        EXPECT_EQ(new_way.views.keys(), old_way.views.keys());
        for (auto it = old_way.views.cbegin(); it != old_way.views.cend(); ++it) {
            EXPECT_TRUE(new_way.views.value(it.key()) == it.value())
                << it.key().toStdString() << "\n  one refresh per update: "
                << text_of(new_way.views.value(it.key())).toStdString()
                << "\n  a refresh per notification: " << text_of(it.value()).toStdString();
        }
        if (testing::Test::HasFailure()) {
            return;
        }
    }

    // The recording holds what the comparison is about: every phase, the
    // cues of oaths, bombs, defuses, kills and the hazard, a confirmed kill,
    // the lines of the player's own bomb and of a defuse punishment.
    QStringList phases;
    for (const Step& step : after.steps) {
        const QVariantList game_over = step.views.value(QStringLiteral("map.set_game_over"));
        const QVariantList overlay =
            step.views.value(QStringLiteral("map.set_lobby_ready_overlay"));
        const QString phase = !overlay.isEmpty() && overlay[0].toBool() ? QStringLiteral("lobby")
                              : !game_over.isEmpty() && game_over[0].toBool()
                                  ? QStringLiteral("finished")
                                  : QStringLiteral("playing");
        if (phases.isEmpty() || phases.last() != phase) {
            phases.append(phase);
        }
    }
    EXPECT_EQ(phases, (QStringList{"lobby", "playing", "finished", "lobby"}));
    const QStringList cues = all_of(after.steps, &Step::cues);
    for (const char* cue : {"oath", "set-bomb", "bomb-found", "explosion", "disaster-warning"}) {
        EXPECT_TRUE(cues.contains(QString::fromLatin1(cue))) << cue;
    }
    EXPECT_TRUE(all_of(after.steps, &Step::foot_notes).join('\n').contains(u"你成功击杀了"));
    const QString feed =
        after.steps.back().views.value("ui.set_feed_lines").value(0).toStringList().join('\n');
    EXPECT_TRUE(feed.contains(u"安置了炸弹")) << feed.toStdString();
    EXPECT_TRUE(all_of(after.steps, &Step::sent).join('\n').contains(u"setNickname"));
    EXPECT_TRUE(all_of(after.steps, &Step::music).contains(QStringLiteral("play")));
    // And the old way really refreshed more often.
    EXPECT_GE(after.refreshes, after.patches);
    EXPECT_GT(before.refreshes, 2 * after.refreshes);
}

} // namespace
