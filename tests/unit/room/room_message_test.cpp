#include "fake_room.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

namespace room {
namespace {

using test_support::FakeRoom;

// Messages that come between the join and the match screen's registration
// (say, a "phase_notice" right after the first state) are kept and handed
// to the handler once one is there, in the order they came; never dropped.
TEST(RoomMessages, AMessageBeforeItsHandlerIsKeptAndDeliveredOnceRegistered) {
    FakeRoom room;
    room.deliver(QStringLiteral("notice"), 1);
    room.deliver(QStringLiteral("other"), QStringLiteral("kept too"));
    room.deliver(QStringLiteral("notice"), 2);
    QList<int> notices;
    room.on_message(QStringLiteral("notice"),
                    [&](const QVariant& payload) { notices.append(payload.toInt()); });
    // Not from inside the registration.
    EXPECT_TRUE(notices.isEmpty());
    room.deliver(QStringLiteral("notice"), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, (QList<int>{1, 2, 3}));
    // The other type waits for its own handler, across a screen change.
    room.clear_handlers();
    QStringList others;
    room.on_message(QStringLiteral("other"),
                    [&](const QVariant& payload) { others.append(payload.toString()); });
    QCoreApplication::processEvents();
    EXPECT_EQ(others, QStringList{QStringLiteral("kept too")});
    // Once delivered, a message is not delivered again.
    room.on_message(QStringLiteral("other"),
                    [&](const QVariant& payload) { others.append(payload.toString()); });
    QCoreApplication::processEvents();
    EXPECT_EQ(others.size(), 1);
    // With a handler in place, messages go straight to it.
    room.deliver(QStringLiteral("other"), QStringLiteral("direct"));
    EXPECT_EQ(others.size(), 2);
}

TEST(RoomMessages, KeptMessagesAreBoundedDroppingTheOldest) {
    FakeRoom room;
    const int sent = static_cast<int>(Room::MAX_KEPT_MESSAGES) + 5;
    for (int i = 0; i < sent; ++i) {
        room.deliver(QStringLiteral("flood"), i);
    }
    QList<int> received;
    room.on_message(QStringLiteral("flood"),
                    [&](const QVariant& payload) { received.append(payload.toInt()); });
    QCoreApplication::processEvents();
    ASSERT_EQ(received.size(), Room::MAX_KEPT_MESSAGES);
    EXPECT_EQ(received.first(), sent - static_cast<int>(Room::MAX_KEPT_MESSAGES));
    EXPECT_EQ(received.last(), sent - 1);
}

// A handler may drop what it holds of the room: the rest stays kept.
TEST(RoomMessages, AHandlerThatClearsTheHandlersStopsTheDelivery) {
    FakeRoom room;
    room.deliver(QStringLiteral("a"), 1);
    room.deliver(QStringLiteral("a"), 2);
    QList<int> received;
    room.on_message(QStringLiteral("a"), [&](const QVariant& payload) {
        received.append(payload.toInt());
        room.clear_handlers();
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QList<int>{1});
    room.on_message(QStringLiteral("a"),
                    [&](const QVariant& payload) { received.append(payload.toInt()); });
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (QList<int>{1, 2}));
}

} // namespace
} // namespace room
