/*
 * Checks the result table by the pixels it puts on screen and not by the colours its labels were
 * given. Each case fills the map with three figures, opens the table, takes one picture, and looks
 * up every checked label in it by translating the label's position into picture coordinates. The
 * figures behind the table are then checked through their nodes, once with the table open and once
 * after it has closed. The style sheet has to be in place before the map is built up and is taken
 * away after each case.
 */
#include "rendered_pixels.h"

#include "map/entity_node.h"
#include "map/game_map.h"
#include "map/label_panel.h"
#include "map/map_canvas.h"
#include "map/stage_light.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QLabel>

#include <array>

namespace {

using map::GameMap;
using map_test::channel_distance;
using map_test::ink_colour;

// The most a rendered glyph's core may differ from its colour, per channel.
constexpr int INK_TOLERANCE = 6;

// One ending of the match, seen by the player. out and still_in together name all three figures,
// and they must agree with is_winner: "e2" is in out exactly when the player has lost.
struct OutcomeCase {
    const char* name;
    bool is_winner;
    const char* outcome_line;
    // The two figures out of the match; the player is "e2".
    std::array<const char*, 2> out;
    const char* still_in;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

// The result table as the player sees it: under the program's own style
// sheet, whose rule for every widget's colour once turned every row the same
// grey.
class ResultTablePixels : public testing::TestWithParam<OutcomeCase> {
protected:
    // The canvas is fixed at 1280 by 720, twice the world's 640 by 360. Posted events are sent
    // after the resizing so that pending layout work is done before the world is configured.
    ResultTablePixels() {
        EXPECT_TRUE(map_test::apply_program_look());
        map.resize(1296, 826);
        map.show();
        map.canvas().setFixedSize(1280, 720);
        QCoreApplication::sendPostedEvents();
        map.set_world_config({.world_w = 640,
                              .world_h = 360,
                              .suspicion_radius = 52,
                              .bomb_place_range = 48,
                              .bomb_place_tolerance = 13});
    }
    // The sheet belongs to the application and would otherwise colour the widgets of whatever test
    // runs next in this process.
    ~ResultTablePixels() override { map_test::remove_program_look(); }

    // Where a widget inside the result overlay lies in a picture of the map.
    QRect in_picture(const QWidget& widget) {
        // The position passes through four steps: widget to overlay, overlay to scene through the
        // item that embeds it, scene to viewport, viewport to map. Only the corner is translated;
        // the size is taken over as it is, which fits as long as the overlay is drawn unscaled.
        const QPointF in_overlay = widget.mapTo(&map.game_over_overlay(), QPoint(0, 0));
        const QPointF in_scene = map.game_over_item().mapToScene(in_overlay);
        const QPoint in_viewport = map.canvas().mapFromScene(in_scene);
        const QPoint in_map = map.canvas().viewport()->mapTo(&map, in_viewport);
        return {in_map, widget.size()};
    }

    QImage picture() {
        // Posted events go first so that layouts changed by the last call are settled; a label
        // still at its old place would be searched for in the wrong spot.
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        return map.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random{3};
    GameMap map{loop, clock, random};
};

TEST_P(ResultTablePixels, OwnRowAndOtherRowsShowTheirColoursAndTheOutcomeLine) {
    const OutcomeCase& c = GetParam();
    // The player's figure is the second of three, so its row has another player's row above and
    // below it, and a colour spilling over to a neighbour would be noticed.
    map.set_entities({{"e1", {.publicNumber = "1", .x = 200, .y = 180}},
                      {"e2", {.publicNumber = "2", .x = 320, .y = 180}},
                      {"e3", {.publicNumber = "3", .x = 440, .y = 180}}},
                     QStringLiteral("e2"));
    map.set_game_over(
        {.show = true,
         .result_rows = {{.publicNumber = "1",
                          .nickname = "小红",
                          .survivalSec = 90.0,
                          .outcome = c.is_winner ? "出局" : "胜利",
                          .entityId = "e1"},
                         {.publicNumber = "2",
                          .nickname = "我自己",
                          .survivalSec = 61.2,
                          .outcome = c.is_winner ? "胜利" : "出局",
                          .entityId = "e2"},
                         {.publicNumber = "3",
                          .nickname = "阿明",
                          .survivalSec = 30.5,
                          .outcome = "出局",
                          .entityId = "e3"}},
         .own_entity_id = "e2",
         .is_winner = c.is_winner,
         .out_entity_ids = {QString::fromLatin1(c.out[0]), QString::fromLatin1(c.out[1])}});
    const QImage shot = picture();
    ASSERT_TRUE(shot.save(map_test::picture_path(QStringLiteral("result-table-%1").arg(c.name))));

    const QList<QList<QLabel*>> rows = map.result_rows();
    // Three results make four rows; index 0 is not one of them, which is why the expected colours
    // start at 1.
    ASSERT_EQ(rows.size(), 4);
    // The player's own row changes colour with the outcome, while the other rows keep one colour,
    // even the winner's row when the player has lost.
    const QRgb own = (c.is_winner ? GameMap::own_row_won() : GameMap::own_row_lost()).rgb();
    const QRgb other = GameMap::other_row().rgb();
    // row index -> the colour its ink shows
    const std::pair<int, QRgb> expected[] = {{1, other}, {2, own}, {3, other}};
    for (const auto& [row, colour] : expected) {
        for (QLabel* label : rows[row]) {
            // Each label is searched by itself, so the background is found anew for each and rows
            // may differ in it.
            const QRgb ink = ink_colour(shot, in_picture(*label));
            EXPECT_LE(channel_distance(ink, colour), INK_TOLERANCE)
                << "row " << row << " '" << label->text().toStdString() << "': ink "
                << QColor(ink).name().toStdString() << ", expected "
                << QColor(colour).name().toStdString();
        }
    }

    QLabel& outcome = map.outcome_label();
    EXPECT_TRUE(outcome.isVisible());
    EXPECT_EQ(outcome.text(), QString::fromUtf8(c.outcome_line));
    const QRgb outcome_ink = ink_colour(shot, in_picture(outcome));
    // The outcome line is white whether the match was won or lost.
    EXPECT_LE(channel_distance(outcome_ink, qRgb(255, 255, 255)), INK_TOLERANCE);

    // Behind the table, the figures that are out say so; the winner does not.
    for (const char* id : c.out) {
        map::EntityNode& node = *map.marker(QString::fromLatin1(id))->node;
        EXPECT_TRUE(node.is_out()) << id;
        // Stops the test before the tag is used, as it may be null.
        ASSERT_NE(node.out_tag(), nullptr);
        EXPECT_TRUE(node.out_tag()->isVisible());
        EXPECT_EQ(node.out_tag()->text(), QStringLiteral("出局"));
    }
    EXPECT_FALSE(map.marker(QString::fromLatin1(c.still_in))->node->is_out());
    map::EntityNode& me = *map.marker(QStringLiteral("e2"))->node;
    // The light is on the player's figure only while it is in the match: visible in the case
    // "won", hidden in "lost".
    EXPECT_EQ(me.stage_light().isVisible(), !me.is_out());

    // The table goes, and with it the marks.
    map.set_game_over({});
    for (const char* id : c.out) {
        map::EntityNode& node = *map.marker(QString::fromLatin1(id))->node;
        EXPECT_FALSE(node.is_out()) << id;
        EXPECT_FALSE(node.out_tag()->isVisible()) << id;
    }
    // me was fetched before the table closed, so this also relies on closing it keeping the same
    // node. In the case "lost" the light comes back here.
    EXPECT_TRUE(me.stage_light().isVisible());
}

// The names end up in test names, so they have to consist of letters, digits and underscores.
constexpr OutcomeCase OUTCOMES[] = {
    {"won", true, "你赢了！", {"e1", "e3"}, "e2"},
    {"lost", false, "你输了", {"e2", "e3"}, "e1"},
};

INSTANTIATE_TEST_SUITE_P(Map, ResultTablePixels, testing::ValuesIn(OUTCOMES),
                         [](const testing::TestParamInfo<OutcomeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ResultTableOutcome, NoOutcomeLineForAPlayerWithoutAFigure) {
    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random{3};
    GameMap map{loop, clock, random};
    // A widget inside a hidden window never counts as visible, so without this the check for a
    // hidden line would pass whatever the map did.
    map.show();
    // There are no figures and no own id here. is_winner is false, but that alone must not be read
    // as a defeat.
    map.set_game_over({.show = true, .result_rows = {{.entityId = "e1"}}, .is_winner = false});
    EXPECT_FALSE(map.outcome_label().isVisible());
    EXPECT_TRUE(map.outcome_label().text().isEmpty());
}

} // namespace
