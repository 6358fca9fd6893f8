/*
 * Feeds an entity's map node with display records and checks what it shows: number panel, head
 * text, foot note, rings, radius circles, facing and the flight after death. Records arrive
 * through update_data(), while the timed displays move on only when the frame loop advances, so
 * the tests mix the two to place an update before, during or after a display. The node remembers
 * state between updates, such as the last head text and the facing, and the order of steps within
 * a test therefore matters. The death flight is stepped directly, without the loop.
 */
#include "look/entity_colour.h"
#include "map/bomb_countdown_ring.h"
#include "map/characters/character_figure.h"
#include "map/entity_node.h"
#include "map/label_panel.h"
#include "map/radius_circle.h"
#include "map/stage_light.h"
#include "map/target_ring.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>

namespace {

using map::EntityNode;
using match::FigureDisplayRecord;
using match::HeadTextKind;
using match::TargetRingKind;

constexpr double FRAME = 1.0 / 60.0;

class EntityNodeTest : public testing::Test {
protected:
    // The scene takes ownership of the node and deletes it, so the fixture only keeps a plain
    // pointer.
    EntityNodeTest() { scene.addItem(node); }

    // Fixes everything a test does not vary: the radii 52 and 48, the id "e7" that determines the
    // colour, and the radius circles switched off.
    void update(const FigureDisplayRecord& e, bool is_me = false, bool moving = false,
                QPointF direction = {}) {
        node->update_data(e, is_me, 52.0, 48.0, QStringLiteral("e7"), false, moving, direction);
    }
    // Runs whole frames for about the given time.
    void run(double seconds) {
        // Rounded, not truncated: 0.55 s is 33 frames, but the division can land just below 33 and
        // would lose one.
        const int frames = static_cast<int>(std::lround(seconds / FRAME));
        for (int i = 0; i < frames; ++i) {
            loop.advance(FRAME);
        }
    }
    static FigureDisplayRecord head(const QString& text, HeadTextKind kind,
                                    double remaining = 3.0) {
        return {.publicNumber = QStringLiteral("12"),
                .headText = text,
                .headTextRemainingSec = remaining,
                .headTextKind = kind};
    }

    // Declared before the scene, so it outlives the node and its running displays.
    platform::FrameLoop loop;
    platform::RandomSource random{11};
    QGraphicsScene scene;
    EntityNode* node = new EntityNode(random);
};

TEST_F(EntityNodeTest, NumberPanelInTheFigureColourWithBlackOrWhiteText) {
    update({.publicNumber = QStringLiteral("12")});
    EXPECT_EQ(node->number_panel().text(), QStringLiteral("#12"));
    EXPECT_EQ(node->number_panel().style().background,
              look::color_from_entity_id(QStringLiteral("e7")));
    EXPECT_EQ(node->number_panel().text_color(), QColor::fromRgbF(1, 1, 1, 1));
    EXPECT_FALSE(node->stage_light().isVisible());
    EXPECT_EQ(node->zValue(), EntityNode::Z_OTHER);
    // Centred over the figure.
    EXPECT_DOUBLE_EQ(node->number_panel().pos().x(), -node->number_panel().size().width() / 2);

    // An empty record has no public number, which shows as "#?". The player's own figure differs
    // by black text, the light and a higher place in the drawing order.
    update({}, true);
    EXPECT_EQ(node->number_panel().text(), QStringLiteral("#?"));
    EXPECT_EQ(node->number_panel().text_color(), QColor::fromRgbF(0, 0, 0, 1));
    EXPECT_TRUE(node->stage_light().isVisible());
    EXPECT_EQ(node->zValue(), EntityNode::Z_OWN);
}

TEST_F(EntityNodeTest, DirectionFromTheRecordAndFacingByMirroring) {
    struct Case {
        bool moving;
        QPointF move_dir;
        int dir;
        QPointF told;
        int facing;
    };
    const double d = 1.0 / std::sqrt(2.0);
    // The cases run in order on one node, so each expected facing depends on the rows before it:
    // left sets -1, down keeps it, code 7 (up and right) turns it to 1, code 4 (left) back to -1.
    // The last row shows that a direction code is ignored while the entity is not moving.
    const Case cases[] = {
        {true, {-1.0, 0.0}, 0, {-1.0, 0.0}, -1},
        // Straight down keeps the mirror.
        {true, {0.0, 1.0}, 0, {0.0, 1.0}, -1},
        // A zero direction while moving takes the record's direction code.
        {true, {}, 7, {d, -d}, 1},
        {true, {}, 4, {-1.0, 0.0}, -1},
        // Code 8 (stop) leaves the direction zero: the figure stands.
        {true, {}, 8, {}, -1},
        {false, {}, 2, {}, -1},
    };
    for (const Case& c : cases) {
        update({.dir = c.dir}, false, c.moving, c.move_dir);
        const QPointF told = node->figure().pending_direction();
        EXPECT_NEAR(told.x(), c.told.x(), 1e-9) << c.dir;
        EXPECT_NEAR(told.y(), c.told.y(), 1e-9) << c.dir;
        // Still true for code 8: the node passes the moving flag on unchanged, and the zero
        // direction alone makes the figure stand.
        EXPECT_EQ(node->figure().pending_moving(), c.moving);
        EXPECT_EQ(node->facing(), c.facing) << c.dir;
    }
}

// The red-green colours reach the rings; the standard ones are the
// constants the rings always had.
TEST_F(EntityNodeTest, RingsTakeTheMapsPalette) {
    const look::MapPalette standard = look::MapPalette::of(look::ColourVision::standard);
    EXPECT_EQ(standard.target_preferred, EntityNode::target_ring_preferred());
    EXPECT_EQ(standard.bomb_armed, map::BombCountdownRing::colour_red());
    const look::MapPalette red_green = look::MapPalette::of(look::ColourVision::red_green);
    node->set_palette(&red_green);
    update({.bombRemainingMs = 7000.0, .targetRing = TargetRingKind::Preferred});
    EXPECT_EQ(node->target_ring().ring_color(), red_green.target_preferred);
    const QList<map::RingBand> bands = node->bomb_ring().bands();
    // With 7 s left the ring has three bands; the second takes the armed colour and the third the
    // exposed one.
    ASSERT_EQ(bands.size(), 3);
    EXPECT_EQ(bands[1].colour, red_green.bomb_armed);
    EXPECT_EQ(bands[2].colour, red_green.bomb_exposed);
    update({.bombRemainingMs = 7000.0, .targetRing = TargetRingKind::InRange});
    EXPECT_EQ(node->target_ring().ring_color(), red_green.target_in_range);
    // Each name must lead to its value and back, so a stored setting survives being read and
    // written again.
    for (const auto& [name, vision] : {std::pair{"standard", look::ColourVision::standard},
                                       std::pair{"red_green", look::ColourVision::red_green}}) {
        EXPECT_EQ(look::colour_vision_from_name(QLatin1String(name)), vision);
        EXPECT_EQ(look::colour_vision_name(vision), QLatin1String(name));
    }
    // An unknown name falls back to standard vision instead of failing.
    EXPECT_EQ(look::colour_vision_from_name(QStringLiteral("紫外线")),
              look::ColourVision::standard);
}

TEST_F(EntityNodeTest, RingsAndRadiusCircles) {
    update({.bombRemainingMs = 2500.0, .targetRing = TargetRingKind::Preferred});
    EXPECT_TRUE(node->bomb_ring().isVisible());
    EXPECT_EQ(node->bomb_ring().remaining_ms(), 2500.0);
    EXPECT_EQ(node->bomb_ring().zValue(), EntityNode::Z_RINGS);
    EXPECT_TRUE(node->target_ring().isVisible());
    EXPECT_EQ(node->target_ring().ring_color(), EntityNode::target_ring_preferred());

    // A remaining time of zero hides the ring just as a missing one does.
    update({.bombRemainingMs = 0.0, .targetRing = TargetRingKind::InRange});
    EXPECT_FALSE(node->bomb_ring().isVisible());
    EXPECT_EQ(node->target_ring().ring_color(), EntityNode::target_ring_in_range());
    update({.targetRing = TargetRingKind::None});
    EXPECT_FALSE(node->bomb_ring().isVisible());
    EXPECT_FALSE(node->target_ring().isVisible());

    EXPECT_FALSE(node->radius_circle().isVisible());
    node->update_data({}, true, 78.0, 72.0, QStringLiteral("e7"), true);
    EXPECT_TRUE(node->radius_circle().isVisible());
    EXPECT_TRUE(node->bomb_radius_circle().isVisible());
    EXPECT_EQ(node->radius_circle().radius_px(), 78.0);
    // An item's position is its top left corner, so a circle of radius 78 sits at (-78, -78) to be
    // centred on the node.
    EXPECT_EQ(node->radius_circle().pos(), QPointF(-78.0, -78.0));
    EXPECT_EQ(node->bomb_radius_circle().pos(), QPointF(-72.0, -72.0));
}

TEST_F(EntityNodeTest, HeadTextPopsOutOnceForOneSecond) {
    const FigureDisplayRecord oath = head(QStringLiteral("我宣誓"), HeadTextKind::Oath);
    update(oath);
    map::LabelPanel& panel = node->head_panel();
    EXPECT_TRUE(panel.isVisible());
    // The head text takes the place of the number panel and therefore carries the number itself,
    // as "#12: " in front of the text.
    EXPECT_FALSE(node->number_panel().isVisible());
    EXPECT_EQ(panel.text(), QStringLiteral("#12: 我宣誓"));
    EXPECT_EQ(panel.text_color(), QColor::fromRgbF(0, 1, 0, 1));
    EXPECT_EQ(panel.style().border, QColor::fromRgbF(0, 1, 0, 1));
    EXPECT_NEAR(panel.style().background.alphaF(), 0.35, 0.01);
    EXPECT_EQ(panel.size(), panel.label_size() + QSizeF(12, 12));
    EXPECT_DOUBLE_EQ(panel.pos().x(), -panel.size().width() / 2);
    // The display starts at a tenth of its size, overshoots to 1.25 after three frames and settles
    // at 1.0.
    EXPECT_DOUBLE_EQ(panel.scale(), 0.1);

    // The server keeps the text for 3 s; it shows once, for 1.0 s.
    int shown_frames = 0;
    for (int i = 0; i < 180; ++i) {
        loop.advance(FRAME);
        // The same record is sent in each frame, as a server that keeps the text would do; the
        // repeats must neither restart nor prolong the display.
        update(oath);
        if (i == 2) {
            EXPECT_NEAR(panel.scale(), 1.25, 0.02);
        }
        if (i == 30) {
            EXPECT_DOUBLE_EQ(panel.scale(), 1.0);
            EXPECT_DOUBLE_EQ(panel.opacity(), 1.0);
        }
        // 53 frames, or 0.88 s, have passed: the panel is fading but not yet gone.
        if (i == 52) {
            EXPECT_LT(panel.opacity(), 0.8);
            EXPECT_GT(panel.opacity(), 0.0);
        }
        shown_frames += panel.isVisible() ? 1 : 0;
        // Exactly one of the two panels is visible in each frame, so the figure is never without
        // its number.
        EXPECT_NE(panel.isVisible(), node->number_panel().isVisible());
    }
    // 1.0 s is 60 frames and the panel is already hidden after the 60th, which leaves 59 counted
    // ones.
    EXPECT_EQ(shown_frames, 59);
    // Scale and opacity are put back after the fade; otherwise the panel would stay transparent
    // for its next use.
    EXPECT_DOUBLE_EQ(panel.scale(), 1.0);
    EXPECT_DOUBLE_EQ(panel.opacity(), 1.0);

    // Once it is gone from the record, the same text can show again.
    update({.publicNumber = QStringLiteral("12")});
    update(oath);
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(EntityNodeTest, DifferentTextWaitsForTheRunningDisplay) {
    update(head(QStringLiteral("我宣誓"), HeadTextKind::Oath));
    run(0.5);
    const FigureDisplayRecord doubt = head(QStringLiteral("我怀疑#3"), HeadTextKind::Suspicion);
    // The new text arrives halfway through and is not queued: the node takes it up only when an
    // update after the end still carries it.
    update(doubt);
    EXPECT_EQ(node->head_panel().text(), QStringLiteral("#12: 我宣誓"));
    // 30 and 33 frames make 63, just past the 60 of one display. No update runs in between, so
    // nothing follows until the next one.
    run(0.55);
    EXPECT_FALSE(node->head_panel().isVisible());
    update(doubt);
    EXPECT_TRUE(node->head_panel().isVisible());
    EXPECT_EQ(node->head_panel().text(), QStringLiteral("#12: 我怀疑#3"));
    EXPECT_EQ(node->head_panel().text_color(), QColor::fromRgbF(1, 1, 0, 1));

    // A text that is gone by the time the display ends is never shown.
    update(head(QStringLiteral("拆弹"), HeadTextKind::Defuse));
    run(1.1);
    update({.publicNumber = QStringLiteral("12")});
    EXPECT_FALSE(node->head_panel().isVisible());
    EXPECT_EQ(node->last_head_text(), QString());
}

TEST_F(EntityNodeTest, NoRemainingTimeShowsNothingAndKindlessTextKeepsTheLastColour) {
    update(head(QStringLiteral("我宣誓"), HeadTextKind::Oath, 0.0));
    EXPECT_FALSE(node->head_panel().isVisible());
    // A text without remaining time is not remembered either, so it could still be shown if it
    // came back with time left.
    EXPECT_EQ(node->last_head_text(), QString());

    update(head(QStringLiteral("拆弹中"), HeadTextKind::Defuse));
    run(1.1);
    update(head(QStringLiteral("你好"), HeadTextKind::None));
    EXPECT_TRUE(node->head_panel().isVisible());
    // The grey comes from the defuse text shown before. Only the text colour carries over; the
    // border does not take it.
    EXPECT_EQ(node->head_panel().text_color(), QColor::fromRgbF(0.75, 0.75, 0.75, 1));
    EXPECT_EQ(node->head_panel().style().border_width, 1.0);
    EXPECT_NE(node->head_panel().style().border, QColor::fromRgbF(0.75, 0.75, 0.75, 1));

    // A kind the client does not know looks the same, and is a new text.
    const map::LabelPanel::Style plain = node->head_panel().style();
    run(1.1);
    update(head(QStringLiteral("你好"), HeadTextKind::Other));
    // The words are the same as in the display before, so it is the changed kind that makes this
    // count as new.
    EXPECT_TRUE(node->head_panel().isVisible());
    EXPECT_EQ(node->head_panel().style(), plain);
}

TEST_F(EntityNodeTest, FootNoteShowsForTwoPointTwoSecondsAndRestartsWhenReplaced) {
    map::LabelPanel& note = node->foot_note_panel();
    node->set_foot_note(QStringLiteral("4秒内无法再次拆弹"), QColor(255, 210, 50), 9.0, 9.0);
    EXPECT_TRUE(note.isVisible());
    EXPECT_EQ(note.zValue(), EntityNode::Z_FOOT_NOTE);
    EXPECT_DOUBLE_EQ(note.scale(), 0.8);
    EXPECT_EQ(note.size(), note.label_size() + QSizeF(16, 16));
    EXPECT_EQ(note.pos(), QPointF(-note.size().width() / 2, EntityNode::FOOT_NOTE_Y));
    int shown = 0;
    for (int i = 0; i < 200; ++i) {
        loop.advance(FRAME);
        // The third frame is the peak: the note grows from 0.8 to 1.3 within 0.05 s.
        if (i == 2) {
            EXPECT_NEAR(note.scale(), 1.3, 0.02);
        }
        shown += note.isVisible() ? 1 : 0;
    }
    // 2.2 s of 1/60 s frames: shown through frame 131, hidden from 132.
    EXPECT_EQ(shown, 131);
    EXPECT_DOUBLE_EQ(note.opacity(), 1.0);

    node->set_foot_note(QStringLiteral("第一"), Qt::white);
    run(2.0);
    node->set_foot_note(QStringLiteral("第二"), Qt::red);
    EXPECT_EQ(note.text(), QStringLiteral("第二"));
    EXPECT_DOUBLE_EQ(note.scale(), 0.8);
    // 2.0 s and 1.0 s together exceed the 2.2 s of one note, so it is visible only because the
    // replacement started the time afresh.
    run(1.0);
    EXPECT_TRUE(note.isVisible());
}

TEST_F(EntityNodeTest, DeathFlyOutFallsTurnsAndLeavesTheMap) {
    update({.bombRemainingMs = 1000.0, .targetRing = TargetRingKind::Preferred}, true);
    node->setPos(300.0, 200.0);
    // The rings vanish at once, while number and light fly along with the figure. The speed is
    // drawn at random, so the checks below give ranges: up to 260 px/s to either side and 520 to
    // 680 px/s upwards.
    node->start_death_fly_out();
    EXPECT_TRUE(node->is_dead());
    EXPECT_EQ(node->zValue(), EntityNode::Z_FLYING);
    EXPECT_FALSE(node->bomb_ring().isVisible());
    EXPECT_FALSE(node->target_ring().isVisible());
    EXPECT_TRUE(node->number_panel().isVisible());
    EXPECT_TRUE(node->stage_light().isVisible());
    EXPECT_TRUE(node->figure().is_dead());
    const QPointF v = node->fly_out_velocity();
    EXPECT_GE(v.x(), -260.0);
    EXPECT_LE(v.x(), 260.0);
    EXPECT_GE(v.y(), -680.0);
    EXPECT_LE(v.y(), -520.0);
    // The sign is the sense of rotation, and either is allowed; only the amount is bounded.
    const double w = std::abs(node->fly_out_angular_speed());
    EXPECT_GE(w, 4.0);
    EXPECT_LE(w, 8.0);

    // A second start and updates change nothing.
    node->start_death_fly_out();
    EXPECT_EQ(node->fly_out_velocity(), v);
    update({.bombRemainingMs = 1000.0, .targetRing = TargetRingKind::Preferred});
    EXPECT_FALSE(node->bomb_ring().isVisible());
    EXPECT_FALSE(node->target_ring().isVisible());

    // One frame: gravity, then the move, then the turn.
    ASSERT_FALSE(node->step_fly_out(0.1, QSizeF(640, 360)));
    EXPECT_NEAR(node->fly_out_velocity().y(), v.y() + 120.0, 1e-9);
    EXPECT_NEAR(node->pos().x(), 300.0 + v.x() * 0.1, 1e-9);
    EXPECT_NEAR(node->pos().y(), 200.0 + (v.y() + 120.0) * 0.1, 1e-9);
    EXPECT_NEAR(node->rotation(), node->fly_out_angular_speed() * 0.1 * 180.0 / M_PI, 1e-9);

    int frames = 1;
    // The step returns true once the node has left the map. The cap keeps a node that never leaves
    // from hanging the test.
    while (!node->step_fly_out(FRAME, QSizeF(640, 360)) && frames < 1000) {
        ++frames;
    }
    ASSERT_LT(frames, 1000);
    const QPointF p = node->pos();
    // The limits lie 200 px outside the 640 by 360 map: 360 + 200 = 560 below, -200 to the left
    // and 640 + 200 = 840 to the right. There is none above, since the node falls back from there.
    EXPECT_TRUE(p.y() > 560.0 || p.x() < -200.0 || p.x() > 840.0);
    // Even the slowest start, 520 px/s upwards, needs about 1.3 s to rise and fall past 560, so
    // leaving within half a second would mean that the flight was cut short.
    EXPECT_GT(frames, 30);
}

} // namespace
