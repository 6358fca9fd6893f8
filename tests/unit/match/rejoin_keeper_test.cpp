// The rejoin ticket follows the room: kept with the latest token while a
// match may still be played, cleared by the end of the membership, by a
// finished match and by the keeper's own orderly end.
#include "match/rejoin_keeper.h"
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

class RejoinKeeperTest : public testing::Test {
protected:
    RejoinKeeperTest() : ticket(dir.path()) {
        room->set_field(GameStateFields::phase, FakeRoom::text("lobby"));
        room->set_reconnection_token("tok1");
    }

    [[nodiscard]] QString kept_token() const {
        const auto entry = ticket.load();
        return entry ? entry->reconnection_token : QString();
    }

    QTemporaryDir dir;
    settings::RejoinTicket ticket;
    std::shared_ptr<FakeRoom> room = room::Room::make<FakeRoom>();
};

TEST_F(RejoinKeeperTest, KeepsTheRoomWithItsLatestToken) {
    RejoinKeeper keeper(room, ticket);
    ASSERT_TRUE(ticket.load().has_value());
    EXPECT_EQ(ticket.load()->room_id, room->room_id());
    EXPECT_EQ(kept_token(), "tok1");
    room->set_reconnection_token("tok2");
    EXPECT_EQ(kept_token(), "tok2");
}

TEST_F(RejoinKeeperTest, AFinishedMatchClearsItAndARematchKeepsItAgain) {
    RejoinKeeper keeper(room, ticket);
    room->set_field(GameStateFields::phase, FakeRoom::text("finished"));
    room->apply({});
    EXPECT_FALSE(ticket.load().has_value());
    // A new token in the result table is no reason to keep it.
    room->set_reconnection_token("tok2");
    EXPECT_FALSE(ticket.load().has_value());
    room->set_field(GameStateFields::phase, FakeRoom::text("lobby"));
    room->apply({});
    EXPECT_EQ(kept_token(), "tok2");
}

TEST_F(RejoinKeeperTest, TheEndOfTheMembershipClearsIt) {
    RejoinKeeper keeper(room, ticket);
    room->end_membership();
    EXPECT_FALSE(ticket.load().has_value());
    room->set_reconnection_token("tok3");
    EXPECT_FALSE(ticket.load().has_value()) << "a room that has been left is not kept again";
}

TEST_F(RejoinKeeperTest, AnOrderlyEndClearsItAndOnlyAStoppedProgramLeavesIt) {
    {
        RejoinKeeper keeper(room, ticket);
        ASSERT_TRUE(ticket.load().has_value());
    }
    EXPECT_FALSE(ticket.load().has_value());
}

TEST_F(RejoinKeeperTest, ARoomWithoutATokenKeepsNothing) {
    auto bare = room::Room::make<FakeRoom>();
    RejoinKeeper keeper(bare, ticket);
    EXPECT_FALSE(ticket.load().has_value());
}

} // namespace
} // namespace match
