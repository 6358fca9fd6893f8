/*
 * Drives a fake room through the ways a membership can end and checks what is told, what the
 * holder keeps and that a released room is no longer heard. The fixture puts a client and a room
 * in the holder, and bind() takes that room before connecting it to the refresh scheduler. Signals
 * from the membership are written as strings into one list, so their order is checked along with
 * their content. A table covers the endings, and separate tests cover leaving without a room, the
 * room's lifetime inside its own signal, and refreshes.
 */
#include "match/room_membership.h"

#include "fake_room.h"
#include "match/refresh_scheduler.h"
#include "platform/frame_loop.h"
#include "recording_log.h"
#include "room/room_client.h"
#include "room/room_holder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>

namespace {

using match::RoomMembership;
using test_support::FakeRoom;
using Ending = RoomMembership::Ending;

// A client that is only carried around by the session holder.
class IdleClient final : public room::RoomClient {
public:
    // The address is a fixed loopback one and the requests below return null, so no test here can
    // start real network work.
    [[nodiscard]] QString endpoint() const override { return QStringLiteral("wss://127.0.0.1:1"); }
    std::unique_ptr<room::PendingResult> list_rooms(const QString&) override { return nullptr; }
    std::unique_ptr<room::PendingResult> create_room(const room::RecordType&, const QString&,
                                                     const QVariantMap&) override {
        return nullptr;
    }
    std::unique_ptr<room::PendingResult> join_by_id(const room::RecordType&, const QString&,
                                                    const QVariantMap&) override {
        return nullptr;
    }
    std::unique_ptr<room::PendingResult> join_or_create(const room::RecordType&, const QString&,
                                                        const QVariantMap&) override {
        return nullptr;
    }
    std::unique_ptr<room::PendingResult> check_seat_kept(const QString&, const QString&) override {
        return nullptr;
    }
    std::unique_ptr<room::PendingResult> rejoin(const room::RecordType&, const QString&,
                                                const QString&) override {
        return nullptr;
    }
};

// Builds the expected entry with the same function the recorder uses. The ending appears as its
// enum number, and an empty reason leaves a trailing colon.
QString ended(Ending ending, const QString& reason = {}) {
    return QStringLiteral("ended:%1:%2").arg(static_cast<int>(ending)).arg(reason);
}

// What the membership told, in order: "reconnecting:<n|none>",
// "latency:<n|none>", "ended:<ending>:<reason>".
class RoomMembershipTest : public ::testing::Test {
protected:
    // The holder is filled and the recorders are connected before any test binds, so nothing told
    // during binding is missed.
    RoomMembershipTest() {
        holder.client = client;
        holder.room = room;
        QObject::connect(membership.get(), &RoomMembership::reconnecting_changed,
                         [this](std::optional<int> attempt) {
                             told.append(QStringLiteral("reconnecting:") + shown(attempt));
                         });
        QObject::connect(membership.get(), &RoomMembership::latency_changed,
                         [this](std::optional<int> latency) {
                             told.append(QStringLiteral("latency:") + shown(latency));
                         });
        QObject::connect(
            membership.get(), &RoomMembership::ended,
            [this](Ending ending, const QString& reason) { told.append(ended(ending, reason)); });
    }

    // The room has to be taken out of the holder first; bind() then works on the room that was
    // taken.
    void bind() {
        ASSERT_TRUE(membership->take_held_room());
        membership->bind(KEYS, refreshes);
    }
    static QString shown(std::optional<int> value) {
        return value ? QString::number(*value) : QStringLiteral("none");
    }

    // The one key handed to bind(). Tests must notify with this exact spelling to reach the
    // refresh.
    static constexpr std::array<const char*, 1> KEYS{"phase:replace"};
    test_support::RecordingLog log;
    std::shared_ptr<FakeRoom> room = std::make_shared<FakeRoom>();
    std::shared_ptr<IdleClient> client = std::make_shared<IdleClient>();
    room::RoomHolder holder;
    platform::FrameLoop loop;
    int refresh_count = 0;
    // The first callback counts refreshes, which lets tests compare the number of updates with the
    // number of refreshes; the second does nothing.
    match::RefreshScheduler refreshes{[this] { ++refresh_count; }, [] {}};
    // Held by pointer so that a test can destroy the membership early while the room and the
    // recorders live on.
    std::unique_ptr<RoomMembership> membership = std::make_unique<RoomMembership>(holder, loop);
    QStringList told;
};

// Each way a membership ends: what the holder keeps, whether the connection
// readouts are hidden first, and what the screen is told last.
struct EndingCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and must work through
    // the two arguments.
    void (*end)(RoomMembership&, FakeRoom&);
    // Whether the holder still has its client afterwards. In the table this is true just for
    // leaving on purpose.
    bool keeps_client;
    // How often the membership itself asked the room to leave.
    int leave_calls;
    QStringList told;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EndingCase; failures then show the case's name.
void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class RoomMembershipEndingTest : public RoomMembershipTest,
                                 public ::testing::WithParamInterface<EndingCase> {};

TEST_P(RoomMembershipEndingTest, LetsGoOfTheRoomThenTellsHowItEnded) {
    const EndingCase& c = GetParam();
    bind();
    // Drops whatever binding told, so the comparison sees the ending alone.
    told.clear();
    c.end(*membership, *room);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(room->leave_calls(), c.leave_calls);
    EXPECT_EQ(membership->room(), nullptr);
    EXPECT_FALSE(holder.has_room());
    EXPECT_EQ(holder.client != nullptr, c.keeps_client);
    // Nothing of the room is heard after it was let go.
    told.clear();
    // The fixture still owns the room, so it can go on emitting after the membership has let go of
    // it.
    room->end_membership();
    room->raise_server_error(4000, QStringLiteral("late"));
    emit room->reconnecting(1);
    room->notify(QStringLiteral("phase:replace"));
    EXPECT_TRUE(told.isEmpty());
    // The count runs from the fixture's start, so this also shows that binding alone causes no
    // refresh.
    EXPECT_EQ(refresh_count, 0);
}

// Used both as the reason given to the room and to build the expected sentence, so the two cannot
// drift apart.
room::RoomError closed_by_server() {
    return room::make_error(room::ErrorCode::ConnectionClosed, QStringLiteral("closed"), 4000);
}

// The order counts: reconnecting is hidden first, then latency, and the ending comes last, after
// both readouts are gone.
QStringList hidden_then(const QString& ending) {
    return {QStringLiteral("reconnecting:none"), QStringLiteral("latency:none"), ending};
}

// A room error is the one ending here that hides no readouts first and gives no reason. When the
// server ends the membership without an error, a fixed sentence takes the reason's place.
INSTANTIATE_TEST_SUITE_P(
    Ways, RoomMembershipEndingTest,
    ::testing::Values(
        EndingCase{"LeftOnPurpose",
                   [](RoomMembership& m, FakeRoom& r) {
                       m.leave();
                       // The room's own end completes the leave. The same call without leave()
                       // before it is told as Lost.
                       r.end_membership();
                   },
                   true, 1, hidden_then(ended(Ending::LeftOnPurpose))},
        EndingCase{"EndedByTheServer", [](RoomMembership&, FakeRoom& r) { r.end_membership(); },
                   false, 0,
                   hidden_then(ended(Ending::Lost, QStringLiteral("与服务器的连接已断开")))},
        EndingCase{"EndedWithAReason",
                   [](RoomMembership&, FakeRoom& r) { r.end_membership(closed_by_server()); },
                   false, 0,
                   hidden_then(ended(Ending::Lost, room::player_sentence(closed_by_server())))},
        EndingCase{"RoomError",
                   [](RoomMembership&, FakeRoom& r) { r.raise_server_error(4002, "boom"); }, false,
                   0, QStringList{ended(Ending::Failed)}},
        EndingCase{"Abandoned",
                   [](RoomMembership& m, FakeRoom&) {
                       // Abandoning makes the membership leave the room itself and end without
                       // waiting. The text "many" does not reach the player: the expected sentence
                       // is built from the same code with an empty message.
                       m.abandon(room::make_error(room::ErrorCode::TooManyFigures, "many"));
                   },
                   false, 1,
                   hidden_then(ended(Ending::Lost, room::player_sentence(room::make_error(
                                                       room::ErrorCode::TooManyFigures, {}))))}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(RoomMembershipTest, LeaveWaitsForTheRoomAndWithoutOneEndsAtOnce) {
    // Not bound yet: the player's leave does nothing.
    membership->leave();
    EXPECT_EQ(room->leave_calls(), 0);
    bind();
    told.clear();
    membership->leave();
    EXPECT_TRUE(told.isEmpty()) << "the room's own end is waited for";
    room->raise_server_error(4002, QStringLiteral("boom"));
    told.clear();
    membership->leave();
    // With the room gone, a leave is told as Failed at once. The count stays at 1, from the leave
    // made while the room was held.
    EXPECT_EQ(told, QStringList{ended(Ending::Failed)});
    EXPECT_EQ(room->leave_calls(), 1);
}

TEST_F(RoomMembershipTest, ARoomLetGoInsideItsOwnSignalLivesUntilTheMembershipGoes) {
    bind();
    const std::weak_ptr<FakeRoom> watched = room;
    bool alive_when_told = false;
    QObject::connect(membership.get(), &RoomMembership::ended,
                     [&] { alive_when_told = !watched.expired(); });
    // With the holder's and the fixture's references dropped, the membership is the last owner,
    // and the raw pointer is what remains to trigger the end.
    holder.room.reset();
    FakeRoom* raw = room.get();
    room.reset();
    raw->end_membership();
    EXPECT_TRUE(alive_when_told);
    // Destroying the room here would delete an object whose signal is still being delivered, so
    // the membership keeps it until its own destruction.
    EXPECT_FALSE(watched.expired());
    membership.reset();
    EXPECT_TRUE(watched.expired());
}

TEST_F(RoomMembershipTest, NotificationsReachTheRefreshOnlyWhileTheRoomIsHeld) {
    bind();
    room->notify(QStringLiteral("phase:replace"));
    EXPECT_EQ(refresh_count, 1);
    room->apply({QStringLiteral("phase:replace")});
    EXPECT_EQ(refresh_count, 2) << "one refresh per update";
    // The fixture keeps the room alive, so the next update is really sent and finds no listener.
    membership.reset();
    room->apply({QStringLiteral("phase:replace")});
    EXPECT_EQ(refresh_count, 2);
}

} // namespace
