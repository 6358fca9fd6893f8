/*
 * Checks that refreshing again on an unchanged room state adds nothing new. A random changer edits
 * the fake room and delivers server messages, the first apply() brings the edits to the
 * controller, and the counts and feed lines taken after it are the baseline. The clock then moves
 * on, another apply() and a lone notification follow, and the same figures must come out. The
 * order matters: messages and edits have to come before the baseline, since they may rightly cause
 * output.
 */
#include "match_fixture.h"

#include "platform/random_source.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_config.h"
#include "room/schemas/game_state.h"
#include "room/schemas/result_row.h"

#include <gtest/gtest.h>

namespace {

using GS = room::schemas::GameStateFields;
using EF = room::schemas::GameStateEntityFields;
using test_support::FakeRoom;

// Draws random room states and server messages from small pools, so that
// figures, seats and lines recur across changes.
class RandomRoomChanger {
public:
    // The changer keeps a reference, so the room must outlive it. The seed is the test parameter,
    // which a failure prints.
    RandomRoomChanger(FakeRoom& room, std::uint32_t seed) : _room(room), _random(seed) {}

    // Each group of fields is drawn on its own, so one call may change nothing or several groups
    // at once. It only edits the state; the test applies it afterwards.
    void change_state() {
        if (chance(0.3)) {
            static const char* const phases[] = {"lobby", "playing", "finished", "paused", ""};
            // 0 to 4 index the five words, of which "paused" and the empty text are not phases,
            // and 5 removes the field.
            const int pick = _random.range(0, 5);
            if (pick == 5) {
                _room.clear_field(GS::phase);
            } else {
                _room.set_field(GS::phase, FakeRoom::text(QString::fromLatin1(phases[pick])));
            }
        }
        if (chance(0.3)) {
            _room.set_field(GS::countdownRemainingSec, FakeRoom::number(_random.range(-1, 3)));
        }
        if (chance(0.3)) {
            _room.set_field(GS::humanCount, FakeRoom::number(_random.range(2, 8)));
            _room.set_field(GS::botCount, FakeRoom::number(_random.range(1, 8)));
            _room.set_field(GS::hostSessionId, FakeRoom::text(session()));
        }
        if (chance(0.4)) {
            change_seats();
        }
        if (chance(0.7)) {
            change_entities();
        }
        if (chance(0.4)) {
            change_kill_feed();
        }
        if (chance(0.2)) {
            // The slot is picked by index, so the nine fields 0 to 8 are edited without naming
            // them.
            _room.config().slot(_random.range(0, 8)) = FakeRoom::number(_random.range(1, 9));
        }
        // The winner and the row's figure are separate draws, so neither need be in the entity
        // map, and rows pile up over the steps.
        if (chance(0.2)) {
            _room.set_field(GS::winnerEntityId, FakeRoom::text(entity_id()));
            if (chance(0.5)) {
                room::StateRecord& row = _room.add_result_row();
                row.slot(room::schemas::ResultRowFields::entityId) = FakeRoom::text(entity_id());
            }
        }
    }

    // A server message, now and then, between state changes.
    void maybe_deliver_message() {
        // Only 0 to 3 send something; the other draws leave the step without a message.
        const int pick = _random.range(0, 9);
        const QVariantMap message{{QStringLiteral("message"), line()}};
        switch (pick) {
        case 0:
            _room.deliver(QStringLiteral("assign"),
                          QVariantMap{{QStringLiteral("entityId"), entity_id()}});
            break;
        case 1:
            _room.deliver(QStringLiteral("eliminated"), message);
            break;
        case 2:
            _room.deliver(QStringLiteral("defuse_punishment"), message);
            break;
        case 3:
            _room.deliver(QStringLiteral("defuse_blocked"), message);
            break;
        default:
            break;
        }
    }

    // The keys are drawn without regard to what changed, may repeat and may be none, so the
    // outputs must not hang on which notifications came.
    QStringList random_keys() {
        QStringList keys;
        const int n = _random.range(0, 4);
        for (int i = 0; i < n; ++i) {
            // The index goes up to 27, so the table must hold at least 28 keys.
            keys.append(QString::fromLatin1(
                match::MatchController::NOTIFICATION_KEYS[static_cast<std::size_t>(
                    _random.range(0, 27))]));
        }
        return keys;
    }

private:
    bool chance(double p) { return _random.uniform() < p; }
    QString session() { return QStringLiteral("s%1").arg(_random.range(0, 4)); }
    // With only ten ids, a later draw often hits a figure that was put or removed before.
    QString entity_id() { return QStringLiteral("e%1").arg(_random.range(0, 9)); }
    QString line() {
        static const char* const lines[] = {
            "炸弹爆炸，被炸的#7是人类，出局！",
            "#3 因为试图谋杀机器人被处罚",
            "#4 被灾害杀死",
            "平安无事",
            "",
            "炸弹爆炸，被炸的#07是人类，出局！",
        };
        // Two of the texts differ only in "#7" against "#07", one carries no number and one is
        // empty.
        return QString::fromUtf8(lines[_random.range(0, 5)]);
    }

    void change_seats() {
        _room.clear_seats();
        // Up to ten seats are added, more than the eight the lobby list shows.
        const int n = _random.range(0, 10);
        for (int i = 0; i < n; ++i) {
            if (chance(0.1)) {
                _room.add_none_seat();
                continue;
            }
            static const char* const names[] = {"甲", " ", "", "乙乙"};
            // About one seat in five has no session, and 0.8 * 0.3, about a quarter, carry the
            // player's own. The same session may sit on several seats.
            _room.add_seat(chance(0.2) ? QString() : (chance(0.3) ? _room.session_id() : session()),
                           QString::fromUtf8(names[_random.range(0, 3)]), chance(0.5));
        }
    }

    void change_entities() {
        const int n = _random.range(0, 6);
        for (int i = 0; i < n; ++i) {
            const QString id = entity_id();
            if (chance(0.2)) {
                _room.remove_entity(id);
                continue;
            }
            if (chance(0.05)) {
                _room.put_none_entity(id);
                continue;
            }
            static const char* const kinds[] = {"", "oath", "suspicion", "defuse", "shout"};
            room::StateRecord& entity = _room.put_entity(id);
            entity.slot(EF::publicNumber) =
                chance(0.1) ? FakeRoom::text(QString())
                            : FakeRoom::text(QString::number(_random.range(1, 99)));
            entity.slot(EF::x) = FakeRoom::number(_random.range(0, 640));
            entity.slot(EF::y) = FakeRoom::number(_random.range(0, 360));
            entity.slot(EF::dir) = FakeRoom::number(_random.range(0, 8));
            entity.slot(EF::oathDone) = FakeRoom::flag(chance(0.5));
            entity.slot(EF::headTextKind) =
                FakeRoom::text(QString::fromLatin1(kinds[_random.range(0, 4)]));
        }
        // A playing refresh takes another path when the whole map is missing, so now and then it
        // is removed.
        if (chance(0.05)) {
            _room.clear_field(GS::entities);
        }
    }

    void change_kill_feed() {
        // The chances are tried in turn: 0.15 empties the feed, 0.85 * 0.3 = 0.255 replaces it,
        // about 0.06 adds an element without a value, and the remaining half or so appends one
        // line.
        if (chance(0.15)) {
            _room.set_kill_feed({});
            return;
        }
        if (chance(0.3)) {
            QStringList lines;
            // The length is drawn once, in the initialiser, and counted down; drawing it in the
            // condition would draw anew at each pass.
            for (int i = _random.range(0, 4); i > 0; --i) {
                lines.append(line());
            }
            _room.set_kill_feed(lines);
            return;
        }
        if (chance(0.1)) {
            _room.add_none_kill_line();
            return;
        }
        _room.add_kill_line(line());
    }

    FakeRoom& _room;
    platform::RandomSource _random;
};

// Everything that follows from a change and must not repeat on an unchanged state.
struct Outputs {
    // The numbers are totals since the start, so equal totals mean that nothing was added in
    // between.
    qsizetype cues = 0;
    qsizetype logs = 0;
    QStringList feed;
    qsizetype nickname_messages = 0;
    int seat_lists = 0;
    int foot_notes = 0;

    // Defaulted, so a field added to the struct is compared without further work.
    friend bool operator==(const Outputs&, const Outputs&) = default;
};

class RefreshIdempotenceTest : public match_test::MatchFixture,
                               public ::testing::WithParamInterface<std::uint32_t> {
protected:
    Outputs outputs() const {
        // The values are given by position and must follow the order of the fields in Outputs.
        return Outputs{cues().size(),
                       log.lines.size(),
                       ui.last_feed_lines(),
                       room->sent_of_type(QStringLiteral("setNickname")).size(),
                       ui.count(QStringLiteral("set_lobby_player_list")),
                       map.count(QStringLiteral("set_self_foot_note"))};
    }
};

TEST_P(RefreshIdempotenceTest, SecondRefreshOnAnUnchangedStateAddsNothing) {
    RandomRoomChanger changer(*room, GetParam());
    // The state is changed before start(), so the controller also opens on a random one.
    changer.change_state();
    start();
    for (int step = 0; step < 40; ++step) {
        changer.maybe_deliver_message();
        changer.change_state();
        clock.advance_ms(50);
        room->apply(changer.random_keys());
        const Outputs after_change = outputs();
        clock.advance_ms(50);
        // Feed lines carry the time of day at their front. With a new time, a line that is stamped
        // again by the second refresh shows up as a different feed.
        clock.set_time_of_day_text(QStringLiteral("12:00:%1").arg(step % 60, 2, 10, QChar(u'0')));
        room->apply(changer.random_keys());
        // A notification outside apply() must leave the outputs alone too.
        room->notify(QStringLiteral("serverTimeMs:replace"));
        ASSERT_EQ(outputs(), after_change) << "seed " << GetParam() << " step " << step;
    }
}

// The end of the range is left out: seeds 1 to 40, each with 40 steps.
INSTANTIATE_TEST_SUITE_P(Seeds, RefreshIdempotenceTest, ::testing::Range<std::uint32_t>(1, 41));

} // namespace
