// The walk animation reads a figure as moving when its position changed
// since the map panel's last sync. A server patch moves the figures once and
// raises several notifications; while the screen refreshed at each of them,
// every sync after the first one of a patch saw no change, so at the fixed
// update every figure read as standing still. With one refresh per update a
// figure that a patch moved reads as moving until the next patch.
//
// The real match controller drives the real map panel with a match recorded
// from the development server (tests/unit/match/fixtures/recorded_match.bin).
// A picture of the map in mid-match goes to build/pictures/ for each way.
#include "recorded_stream_room.h"

#include "map/characters/character_figure.h"
#include "map/entity_node.h"
#include "map/game_map.h"
#include "map/map_canvas.h"
#include "match/match_controller.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"
#include "room/room_holder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPointF>

#include <memory>

namespace {

using Policy = match::RefreshScheduler::Policy;

const QString FIXTURE =
    QStringLiteral(CLIENT_SOURCE_DIR "/tests/unit/match/fixtures/recorded_match.bin");

// Side lists and panels are not looked at here.
class IgnoredGameUi final : public match::GameUiView {
public:
    void set_connect_btn_visible(bool) override {}
    void set_connect_btn_text(const QString&) override {}
    void set_connect_btn_disabled(bool) override {}
    void set_room_info(const QString&, int, int) override {}
    void set_host_controls_editable(bool) override {}
    void set_feed_lines(const QStringList&) override {}
    void set_lobby_player_list(const match::LobbySeatList&) override {}
    void set_defuse_prompt(bool) override {}
    void set_entity_list(const match::FigureListItems&) override {}
    void set_latency_ms(std::optional<int>) override {}
    void set_reconnecting(std::optional<int>) override {}
};

// How the figures of the recording read at the fixed updates after each patch.
struct Reading {
    // Figures a patch moved, counted once per patch.
    int moved = 0;
    int moved_read_as_moving = 0;
    int standing = 0;
    int standing_read_as_moving = 0;
    // Moved figures playing a move animation after the patch's frames.
    int moved_and_animated = 0;
};

// Where a picture of the map in mid-match goes, one per policy.
QString picture_path(Policy policy) {
    return QStringLiteral(CLIENT_BINARY_DIR "/pictures/walk-after-a-patch-%1.png")
        .arg(policy == Policy::OncePerUpdate ? QStringLiteral("once-per-update")
                                             : QStringLiteral("every-notification"));
}

Reading replay(Policy policy) {
    QString error;
    const test_support::RecordedStream stream = test_support::read_recorded_stream(FIXTURE, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    auto room = std::make_shared<test_support::RecordedStreamRoom>(stream.session_id);
    room::RoomHolder holder;
    holder.room = room;
    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random{5};
    map::GameMap map(loop, clock, random);
    map.resize(1296, 826);
    map.show();
    map.canvas().setFixedSize(1280, 720);
    QCoreApplication::sendPostedEvents();
    IgnoredGameUi ui;
    std::unique_ptr<match::MatchController> controller;

    Reading reading;
    bool picture_taken = false;
    QHash<QString, QPointF> last_positions;
    for (const test_support::RecordedStream::Message& message : stream.messages) {
        const int patches_before = room->patch_count();
        EXPECT_TRUE(room->play(message.bytes, &error)) << error.toStdString();
        if (controller == nullptr && room->joined()) {
            controller = std::make_unique<match::MatchController>(holder, nullptr, nullptr, loop,
                                                                  clock, map, ui);
            controller->set_refresh_policy(policy);
            controller->start();
        }
        if (controller == nullptr || room->patch_count() == patches_before) {
            continue;
        }
        // What the fixed update of the next frame will read.
        QHash<QString, QPointF> positions;
        QStringList moved_ids;
        for (const match::FigureEntry& entry : map.figures()) {
            const QPointF position(entry.record.x, entry.record.y);
            positions.insert(entry.entity_id, position);
            const auto last = last_positions.constFind(entry.entity_id);
            const map::GameMap::MarkerRecord* marker = map.marker(entry.entity_id);
            if (last == last_positions.cend() || marker == nullptr || marker->node->is_dead()) {
                continue;
            }
            const map::characters::CharacterFigure& figure = marker->node->figure();
            const bool reads_moving =
                figure.pending_moving() &&
                !map::characters::CharacterFigure::is_zero(figure.pending_direction());
            if (last.value() != position) {
                ++reading.moved;
                reading.moved_read_as_moving += reads_moving ? 1 : 0;
                moved_ids.append(entry.entity_id);
            } else {
                ++reading.standing;
                reading.standing_read_as_moving += reads_moving ? 1 : 0;
            }
        }
        last_positions = positions;
        for (int i = 0; i < 3; ++i) {
            clock.advance_ms(16);
            loop.advance(1.0 / 60.0);
        }
        for (const QString& id : moved_ids) {
            const QString animation = map.marker(id)->node->figure().current_animation();
            reading.moved_and_animated += animation == u"walk" || animation == u"run" ? 1 : 0;
        }
        if (!picture_taken && reading.moved > 300) {
            picture_taken = true;
            QDir().mkpath(QStringLiteral(CLIENT_BINARY_DIR "/pictures"));
            EXPECT_TRUE(map.grab().save(picture_path(policy)));
        }
    }
    return reading;
}

TEST(WalkAcrossPatches, AFigureAPatchMovedReadsAsMovingUntilTheNextPatch) {
    const Reading reading = replay(Policy::OncePerUpdate);
    ASSERT_GT(reading.moved, 100);
    ASSERT_GT(reading.standing, 0);
    EXPECT_EQ(reading.moved_read_as_moving, reading.moved);
    EXPECT_EQ(reading.standing_read_as_moving, 0);
    EXPECT_GT(reading.moved_and_animated, 0);
}

// The fault the coalescing removed, shown on the same recording: a refresh
// per notification left every figure standing at every fixed update.
TEST(WalkAcrossPatches, ARefreshPerNotificationReadEveryFigureAsStanding) {
    const Reading reading = replay(Policy::EveryNotification);
    ASSERT_GT(reading.moved, 100);
    EXPECT_EQ(reading.moved_read_as_moving, 0);
    EXPECT_EQ(reading.moved_and_animated, 0);
}

} // namespace
