// The rejoin ticket follows the room: kept with the latest token, session and
// own figure while a match may still be played, written at most once a second
// without losing the latest values, marked alive while the program lives, and
// cleared by the end of the membership, by a finished match and by the
// keeper's own orderly end.
#include "match/rejoin_keeper.h"
#include "platform/frame_loop.h"
#include "room/schemas/game_state.h"
#include "settings/rejoin_ticket.h"

#include "fake_room.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <memory>

namespace match {
namespace {

using room::schemas::GameStateFields;
using test_support::FakeRoom;

// Holds a ticket in a temporary directory, a clock set by hand and a fake room in the lobby with
// the token "tok1". No keeper is made here: each test builds its own, so the test decides when the
// keeper starts and when its destructor runs.
class RejoinKeeperTest : public testing::Test {
protected:
    // The clock function reads now_ms at each call, so a test moves the ticket's time by changing
    // that one number.
    RejoinKeeperTest() : ticket(dir.path(), [this] { return now_ms; }) {
        room->set_field(GameStateFields::phase, FakeRoom::text("lobby"));
        room->set_reconnection_token("tok1");
    }

    // Reads back through the ticket rather than asking the keeper. An empty string also stands for
    // no ticket at all.
    [[nodiscard]] QString kept_token() const {
        const auto entry = ticket.load();
        return entry ? entry->reconnection_token : QString();
    }

    // Frames of 20 ms, the wall clock moving with them.
    void run_for(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.02 s gives 1.5, cut to 1 frame, and 1.0 s gives 50.
        const int frames = static_cast<int>(seconds * 50.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame, so whatever runs inside the frame already sees the
            // new time.
            now_ms += 20;
            frame_loop.advance(0.02);
        }
    }

    // Declared before the ticket, whose construction needs the path.
    QTemporaryDir dir;
    std::int64_t now_ms = 1'800'000'000'000;
    settings::RejoinTicket ticket;
    platform::FrameLoop frame_loop;
    std::shared_ptr<FakeRoom> room = room::Room::make<FakeRoom>();
};

TEST_F(RejoinKeeperTest, KeepsTheRoomTheSessionAndTheLatestToken) {
    RejoinKeeper keeper(room, ticket, frame_loop);
    const auto entry = ticket.load();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->room_id, room->room_id());
    EXPECT_EQ(entry->session_id, room->session_id());
    EXPECT_EQ(kept_token(), "tok1");
    // With a second gone since the constructor's write, the next token is written at once, without
    // another frame.
    run_for(1.0);
    room->set_reconnection_token("tok2");
    EXPECT_EQ(kept_token(), "tok2");
}

TEST_F(RejoinKeeperTest, WritesAtMostOnceASecondAndTheLastValueStillArrives) {
    int writes = 0;
    // Uses the same directory as the fixture's ticket, so kept_token() reads what the keeper
    // writes through this one. The writer counts and then really writes.
    const settings::RejoinTicket counted(
        dir.path(), [this] { return now_ms; },
        [&writes](const QString& path, const QByteArray& bytes) {
            ++writes;
            return settings::RejoinTicket::write_private_file(path, bytes);
        });
    RejoinKeeper keeper(room, counted, frame_loop);
    ASSERT_EQ(writes, 1);
    // A server that hands out a new token every frame for a second.
    for (int i = 0; i < 50; ++i) {
        // Fifty frames of 20 ms make 1000 ms, so fifty tokens cost a single further write.
        room->set_reconnection_token(QStringLiteral("flood%1").arg(i));
        run_for(0.02);
    }
    EXPECT_EQ(writes, 2) << "one write when the first second was over";
    room->set_reconnection_token("last");
    EXPECT_EQ(writes, 2);
    EXPECT_NE(kept_token(), "last");
    // No further token arrives here; the frames alone must bring out the value held back.
    run_for(1.0);
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(kept_token(), "last");
}

TEST_F(RejoinKeeperTest, WhileTheProgramLivesTheTicketIsMarkedAliveWithoutARewrite) {
    int writes = 0;
    const settings::RejoinTicket counted(
        dir.path(), [this] { return now_ms; },
        [&writes](const QString& path, const QByteArray& bytes) {
            ++writes;
            return settings::RejoinTicket::write_private_file(path, bytes);
        });
    RejoinKeeper keeper(room, counted, frame_loop);
    const auto first = counted.load();
    ASSERT_TRUE(first.has_value());
    // The extra 0.1 s, five frames, keeps the third mark from being missed through rounding.
    run_for(RejoinKeeper::ALIVE_MARK_INTERVAL_SEC * 3 + 0.1);
    const auto later = counted.load();
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(writes, 1) << "marked alive, never rewritten";
    EXPECT_EQ(later->saved_at_ms, first->saved_at_ms);
    EXPECT_GE(later->alive_at_ms - first->saved_at_ms,
              static_cast<std::int64_t>(RejoinKeeper::ALIVE_MARK_INTERVAL_SEC * 3 * 1000) - 20);
    // The seat's time runs from the last alive mark, not from the save. The 200 ms allowed cover
    // the 0.1 s run past the third mark.
    EXPECT_GE(counted.seat_ms_left(*later), settings::RejoinTicket::SEAT_KEPT_MS - 200);
}

TEST_F(RejoinKeeperTest, KeepsTheOwnFigureAndAStartInTheSameSeatFindsIt) {
    {
        RejoinKeeper keeper(room, ticket, frame_loop);
        EXPECT_EQ(keeper.earlier_entity_id(), QString());
        run_for(1.0);
        keeper.set_own_entity_id("e7");
        EXPECT_EQ(ticket.load()->entity_id, QStringLiteral("e7"));
        // The program is killed here: the keeper's end never runs. A copy of
        // the file stands in for what the killed program left behind.
        QFile::copy(ticket.path(), ticket.path() + ".left");
    }
    // The keeper's destructor has removed the ticket by now, which matters because QFile::rename
    // does not replace an existing file.
    QFile::rename(ticket.path() + ".left", ticket.path());

    struct Case {
        const char* name;
        QString session_id;
        QString room_id;
        QString expected;
    };
    const Case cases[] = {
        {"same seat", "session-me", "room-1", "e7"},
        {"another session", "session-other", "room-1", ""},
        {"another room", "session-me", "room-2", ""},
    };
    for (const Case& c : cases) {
        // The keeper below overwrites the ticket and clears it at its end, so each case works on
        // the original and puts this copy back afterwards.
        ASSERT_TRUE(QFile::copy(ticket.path(), ticket.path() + ".keep")) << c.name;
        auto again = room::Room::make<FakeRoom>(c.session_id, c.room_id);
        again->set_field(GameStateFields::phase, FakeRoom::text("playing"));
        again->set_reconnection_token("tok9");
        {
            RejoinKeeper keeper(again, ticket, frame_loop);
            EXPECT_EQ(keeper.earlier_entity_id(), c.expected) << c.name;
            // The earlier figure is carried into the new ticket for the same seat, and left empty
            // for another session or room.
            EXPECT_EQ(ticket.load()->entity_id, c.expected) << c.name;
        }
        QFile::rename(ticket.path() + ".keep", ticket.path());
    }
}

TEST_F(RejoinKeeperTest, AFinishedMatchClearsItAndARematchKeepsItAgain) {
    RejoinKeeper keeper(room, ticket, frame_loop);
    room->set_field(GameStateFields::phase, FakeRoom::text("finished"));
    room->apply({});
    EXPECT_FALSE(ticket.load().has_value());
    // A new token in the result table is no reason to keep it.
    room->set_reconnection_token("tok2");
    // Three seconds exceed the write interval, so a write merely held back would have shown up.
    run_for(3.0);
    EXPECT_FALSE(ticket.load().has_value());
    room->set_field(GameStateFields::phase, FakeRoom::text("lobby"));
    room->apply({});
    // The token that came during the result table was remembered, and is written without waiting
    // for a frame.
    EXPECT_EQ(kept_token(), "tok2");
}

TEST_F(RejoinKeeperTest, TheEndOfTheMembershipClearsIt) {
    RejoinKeeper keeper(room, ticket, frame_loop);
    room->end_membership();
    EXPECT_FALSE(ticket.load().has_value());
    room->set_reconnection_token("tok3");
    run_for(3.0);
    EXPECT_FALSE(ticket.load().has_value()) << "a room that has been left is not kept again";
}

TEST_F(RejoinKeeperTest, AnOrderlyEndClearsItAndOnlyAStoppedProgramLeavesIt) {
    {
        RejoinKeeper keeper(room, ticket, frame_loop);
        ASSERT_TRUE(ticket.load().has_value());
    }
    EXPECT_FALSE(ticket.load().has_value());
}

TEST_F(RejoinKeeperTest, ARoomWithoutATokenKeepsNothing) {
    // Made apart from the fixture's room, which already has a token.
    auto bare = room::Room::make<FakeRoom>();
    RejoinKeeper keeper(bare, ticket, frame_loop);
    run_for(3.0);
    EXPECT_FALSE(ticket.load().has_value());
}

} // namespace
} // namespace match
