#include "screens/screen_fixture.h"

#include "app/look.h"
#include "screens/room_browser.h"
#include "ui_lobby.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using screens::RoomBrowser;
using screens_test::ScreenWorld;
using Op = test_support::FakeRoomClient::Operation;
using test_support::FakeRoomClient;

// Rooms of every look a row can have: open, full, playing, without a name,
// with a long name, with an empty id.
QList<room::RoomListing> mixed_rooms(int count, int seed) {
    QList<room::RoomListing> rooms;
    for (int i = 0; i < count; ++i) {
        const int kind = (i + seed) % 6;
        const QString id = QStringLiteral("room-%1-%2").arg(seed).arg(i);
        QVariantMap metadata{{"botCount", 1 + (i + seed) % 8}};
        if (kind != 3) {
            metadata.insert("roomName", kind == 4 ? QStringLiteral("一个名字特别特别长的房间，长到"
                                                                   "一行放不下也不该把列表撑宽")
                                                  : QStringLiteral("房间 %1").arg(i + seed));
        }
        if (kind == 2) {
            metadata.insert("isPlaying", true);
        }
        rooms.append(FakeRoomClient::listing(kind == 5 ? QString() : id, kind == 1 ? 4 : i % 4, 4,
                                             metadata));
    }
    return rooms;
}

// What a player reads in one row.
QStringList row_texts(const RoomBrowser& browser) {
    QStringList texts;
    for (const RoomBrowser::RoomRow& row : browser.room_rows()) {
        texts.append(QStringList{row.name->text(), row.bot_count->text(), row.players->text(),
                                 row.join->text(), row.join->isEnabled() ? "on" : "off"}
                         .join(u'|'));
    }
    return texts;
}

class RoomListLook : public testing::Test {
protected:
    RoomListLook() {
        app::apply_look(*qApp);
        world.configure_nickname(QStringLiteral("小明"));
    }
    ~RoomListLook() override { qApp->setStyleSheet(QString()); }

    std::unique_ptr<RoomBrowser> open_browser() {
        auto browser = std::make_unique<RoomBrowser>(world.services());
        browser->resize(1280, 720);
        browser->show();
        browser->enter();
        return browser;
    }

    // Completes the newest listing request with rooms.
    void answer(const QList<room::RoomListing>& rooms) {
        ASSERT_TRUE(world.client->succeed_listing(world.client->last_of(Op::list_rooms), rooms));
        ScreenWorld::settle();
        QApplication::processEvents();
    }

    ScreenWorld world;
};

// Rows are made once and reused by later listings instead of being rebuilt.
// After any sequence of listings, a reused list must look exactly like a list
// made afresh for the last listing: the same texts and states, pixel for pixel.
TEST_F(RoomListLook, ReusedRowsLookExactlyLikeFreshOnes) {
    const QList<QList<room::RoomListing>> sequence = {
        mixed_rooms(12, 0), mixed_rooms(3, 1), mixed_rooms(9, 2), {}, mixed_rooms(7, 5)};
    auto reused = open_browser();
    for (qsizetype step = 0; step < sequence.size(); ++step) {
        if (step > 0) {
            reused->ui().RefreshBtn->click();
        }
        answer(sequence.at(step));
        auto fresh = open_browser();
        answer(sequence.at(step));
        SCOPED_TRACE(step);
        EXPECT_EQ(row_texts(*reused), row_texts(*fresh));
        const QImage reused_picture = reused->ui().RoomList->grab().toImage();
        const QImage fresh_picture = fresh->ui().RoomList->grab().toImage();
        EXPECT_EQ(reused_picture.size(), fresh_picture.size());
        EXPECT_TRUE(reused_picture == fresh_picture) << "the reused rows look different";
        if (step + 1 == sequence.size()) {
            const QString dir = QStringLiteral(CLIENT_BINARY_DIR "/pictures");
            QDir().mkpath(dir);
            reused_picture.save(dir + QStringLiteral("/room-list-reused.png"));
            fresh_picture.save(dir + QStringLiteral("/room-list-fresh.png"));
        }
    }
}

} // namespace
