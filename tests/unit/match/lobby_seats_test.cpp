/*
 * Builds up a faked room state and checks what LobbySeats makes of it: a ready overlay and a seat
 * list that is present only when it has to be handed over again. The seats object remembers the
 * last list between calls, so the order of the refreshes within a test matters.
 */
#include "match/lobby_seats.h"

#include "fake_room.h"
#include "room/schemas/game_state.h"

#include <gtest/gtest.h>

namespace {

using GS = room::schemas::GameStateFields;
using match::LobbySeats;
using test_support::FakeRoom;

const QString OWN_SESSION = QStringLiteral("session-me");

class LobbySeatsTest : public ::testing::Test {
protected:
    // Reads the room as it stands at the call. Calls without an argument pass 0 robots, so two in
    // a row can differ only through the room.
    LobbySeats::View refresh(int bot_count = 0) {
        return seats.refresh(room.root(), bot_count, OWN_SESSION);
    }

    FakeRoom room;
    LobbySeats seats;
};

TEST_F(LobbySeatsTest, TheReadyButtonShowsTheOwnSeatsState) {
    // The host is ready but the own session has no seat yet, so is_ready must stay false while the
    // overlay is already visible.
    room.add_seat("host", QStringLiteral("房主"), true);
    EXPECT_EQ(refresh().ready_overlay,
              (match::ReadyOverlayView{.visible = true, .is_ready = false}));
    room.add_seat(OWN_SESSION, QStringLiteral("我"), true);
    EXPECT_EQ(refresh().ready_overlay,
              (match::ReadyOverlayView{.visible = true, .is_ready = true}));
}

TEST_F(LobbySeatsTest, SeatsKeepTheirPlacesAndBlankNicknamesReadAsThePlayerWord) {
    room.set_field(GS::humanCount, FakeRoom::number(4));
    room.set_field(GS::hostSessionId, FakeRoom::text(QStringLiteral("host")));
    room.add_seat("host", QStringLiteral(" \t"), false);
    // The empty place keeps index 1 and the own seat stays at index 2, while filled_count leaves
    // it out and gives 2.
    room.add_none_seat();
    room.add_seat(OWN_SESSION, QStringLiteral("我\n你"), true);
    const LobbySeats::View view = refresh(3);
    ASSERT_TRUE(view.changed_seats.has_value());
    const match::LobbySeatList& list = *view.changed_seats;
    EXPECT_EQ(list.capacity, 4);
    EXPECT_EQ(list.bot_count, 3);
    EXPECT_EQ(list.filled_count, 2);
    EXPECT_EQ(list.own_session_id, OWN_SESSION);
    EXPECT_EQ(list.host_session_id, QStringLiteral("host"));
    ASSERT_TRUE(list.seats[0].has_value());
    EXPECT_EQ(list.seats[0]->nickname, QStringLiteral("玩家"));
    EXPECT_FALSE(list.seats[1].has_value());
    ASSERT_TRUE(list.seats[2].has_value());
    EXPECT_EQ(list.seats[2]->nickname, QStringLiteral("我 你"));
}

// The side panel gets the list again only when a seat, the capacity or the
// host changed; the robot count alone does not count, and after play the
// next lobby hands the list over whatever it holds.
TEST_F(LobbySeatsTest, TheSeatListIsHandedOverOnlyWhenItChanged) {
    room.add_seat(OWN_SESSION, QStringLiteral("我"), false);
    EXPECT_TRUE(refresh().changed_seats.has_value());
    EXPECT_FALSE(refresh().changed_seats.has_value());
    // The robot count goes from 0 to 5 here and back to 0 in the next refresh, so the hand-over
    // there comes from humanCount.
    EXPECT_FALSE(refresh(5).changed_seats.has_value());
    room.set_field(GS::humanCount, FakeRoom::number(6));
    EXPECT_TRUE(refresh().changed_seats.has_value());
    room.set_field(GS::hostSessionId, FakeRoom::text(OWN_SESSION));
    EXPECT_TRUE(refresh().changed_seats.has_value());
    room.add_seat("other", QStringLiteral("他"), false);
    EXPECT_TRUE(refresh().changed_seats.has_value());
    EXPECT_FALSE(refresh().changed_seats.has_value());
    seats.forget();
    EXPECT_TRUE(refresh().changed_seats.has_value());
}

} // namespace
