#include "counting_views.h"
#include "map/bomb_countdown_ring.h"
#include "map/entity_node.h"
#include "map/game_map.h"
#include "map/label_panel.h"
#include "map/map_canvas.h"
#include "map/radius_circle.h"
#include "match/match_controller.h"
#include "patch_replay_room.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"
#include "room/room_holder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace {

// A recorded 16-figure match replayed into the real controller, which drives
// the real map panel: each patch moves every figure and the clock, the
// player's bomb runs down on its target, and the markers must follow.
TEST(MapReplay, MarkersFollowTheFiguresAndRingsFollowTheBombs) {
    QString error;
    const match_bench::RecordedFrames frames = match_bench::read_recorded_frames(
        QStringLiteral(MATCH_BENCH_FRAMES_DIR "/frames_16.bin"), &error);
    ASSERT_FALSE(frames.patches.empty()) << error.toStdString();
    auto room = std::make_shared<match_bench::PatchReplayRoom>();
    ASSERT_TRUE(room->open(frames, &error)) << error.toStdString();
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
    match_bench::CountingGameUi ui;
    match::MatchController controller{holder, nullptr, nullptr, loop, clock, map, ui};
    QObject::connect(&map, &map::GameMap::ready_pressed, &controller,
                     &match::MatchController::on_ready_pressed);
    controller.start();
    room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), "e0"}});

    int ringed_patches = 0;
    for (const QByteArray& patch : frames.patches) {
        ASSERT_TRUE(room->apply_patch(patch));
        for (int i = 0; i < 3; ++i) {
            clock.advance_ms(16);
            loop.advance(1.0 / 60.0);
        }
        const match::FigureRecords& figures = map.figures();
        ASSERT_EQ(figures.size(), 16);
        ASSERT_EQ(map.marker_count(), figures.size());
        const QPointF scale = map.map_scale();
        ASSERT_EQ(scale, QPointF(2.0, 2.0));
        bool ringed = false;
        for (const match::FigureEntry& entry : figures) {
            const map::GameMap::MarkerRecord* record = map.marker(entry.entity_id);
            ASSERT_NE(record, nullptr);
            // Three frames cover 58% of the last step; the steps are small,
            // so a marker stays within a few pixels of its figure.
            const QPointF target(entry.record.x * scale.x(), entry.record.y * scale.y());
            EXPECT_LT(QLineF(record->node->pos(), target).length(), 8.0)
                << entry.entity_id.toStdString();
            EXPECT_EQ(record->node->number_panel().isVisible() ||
                          record->node->head_display_running(),
                      true);
            const double bomb_ms = entry.record.bombRemainingMs.value_or(0.0);
            EXPECT_EQ(record->node->bomb_ring().isVisible(), bomb_ms > 0.0);
            if (bomb_ms > 0.0) {
                EXPECT_EQ(record->node->bomb_ring().remaining_ms(), bomb_ms);
                ringed = true;
            }
            EXPECT_EQ(record->node->radius_circle().isVisible(), entry.entity_id == "e0");
        }
        ringed_patches += ringed ? 1 : 0;
    }
    // The recording carries the player's bomb: its ring must have been seen
    // running down.
    EXPECT_GT(ringed_patches, 0);
}

} // namespace
