/*
 * Renders the whole map panel off a hand-driven clock and frame loop, then measures on the grabbed
 * pixels whether texts can be read, stay on top of the markers and stay inside the map. A fixture
 * sets up the panel at two pixels per world unit; a test feeds it match records, runs frames so
 * the nodes settle, and takes one picture. A mask of a text's fill, placed at the same pixels as
 * in that picture, then tells which pixels are text. Masks and picture must come from the same
 * state, so no frame may run between the grab and the measuring.
 */
#include "rendered_pixels.h"

#include "map/call_layer.h"
#include "map/defuse_overlay.h"
#include "map/disaster_banner.h"
#include "map/entity_node.h"
#include "map/game_map.h"
#include "map/label_panel.h"
#include "map/map_canvas.h"
#include "map/prompt_text.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>

namespace {

using map::GameMap;
using map_test::measure_text_contrast;
using map_test::TextContrast;

// At this step 3 frames are 0.05 s, and 12 frames are 0.2 s.
constexpr double PROMPT_FRAME_SEC = 1.0 / 60.0;
// WCAG AA for text.
constexpr double AA_CONTRAST = 4.5;
// The clock's time at which the banner's blinking text is faintest (0.6).
const std::int64_t FAINTEST_BLINK_MS = std::lround(1.5 * std::numbers::pi * 250.0);

// The colours the controller gives the banner's bar in each phase.
const match::Rgba COUNTDOWN_BAR{0.3, 0.6, 1.0, 1.0};
const match::Rgba OATH_BAR{0.2, 0.9, 0.2, 1.0};
const match::Rgba OATH_CD_BAR{0.35, 0.35, 0.35, 1.0};
const match::Rgba WARNING_BAR{0.9, 0.5, 0.1, 1.0};
const match::Rgba DISASTER_BAR{0.85, 0.2, 0.2, 1.0};

// One row of the phase table. The banner's phase and the hazard are set apart on purpose: a start
// countdown uses the banner's Warning phase while the hazard stays Calm, so neither can be derived
// from the other.
struct PhaseCase {
    const char* name;
    match::TopBannerView banner;
    // A full bar, so that all of the text lies over it.
    std::optional<match::Rgba> bar;
    // Anything but Calm also puts shelters on the map.
    match::HazardPhase hazard;
    bool defuse;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PhaseCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.name;
}

// The map panel as a player sees it, under the program's own style sheet.
class MapPicture : public testing::Test {
protected:
    // Checks here are EXPECT, since the ASSERT macros return from the function and a constructor
    // does not allow that. The canvas gets its fixed size after the panel is shown, and the posted
    // layout events are delivered before the world's size is set, so the world is configured on a
    // canvas that already measures 1280 x 720.
    MapPicture() {
        EXPECT_TRUE(map_test::apply_program_look());
        map.resize(1296, 826);
        map.show();
        map.canvas().setFixedSize(1280, 720);
        QCoreApplication::sendPostedEvents();
        // 1280 / 640 and 720 / 360 both give 2, so the world fills the canvas without a margin at
        // two pixels per unit.
        map.set_world_config({.world_w = 640,
                              .world_h = 360,
                              .suspicion_radius = 52,
                              .bomb_place_range = 48,
                              .bomb_place_tolerance = 13});
    }
    // The body runs before the members are destroyed, so the map still exists when the look is
    // removed.
    ~MapPicture() override { map_test::remove_program_look(); }

    // Advances the frame loop alone. The manual clock stays where it is until a test sets it, so
    // what depends on the clock does not move with these frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.advance(PROMPT_FRAME_SEC);
        }
    }

    // Pending layout and repaint events are handled first, so the grab shows the state the test
    // has just set. The opaque format leaves plain colours to compare, with no alpha to undo.
    QImage picture() {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        return map.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A widget's fill coverage placed where the widget lies in the picture.
    QImage coverage_of(const map::PromptText& text, QSize picture_size) {
        // The mask is as large as the picture, so the same x and y name the same spot in both, and
        // whatever the text does not cover stays fully transparent.
        QImage coverage(picture_size, QImage::Format_ARGB32_Premultiplied);
        coverage.fill(Qt::transparent);
        QPainter painter(&coverage);
        painter.drawImage(text.mapTo(&map, QPoint()), text.fill_coverage());
        return coverage;
    }

    // A call's fill coverage, placed through the scene and the view.
    QImage coverage_of(const map::LabelPanel& panel, QSize picture_size) {
        QImage coverage(picture_size, QImage::Format_ARGB32_Premultiplied);
        coverage.fill(Qt::transparent);
        QPainter painter(&coverage);
        const QPoint viewport = map.canvas().viewport()->mapTo(&map, QPoint());
        // Qt applies the product from left to right: panel to scene, scene to viewport, viewport
        // to its place in the map widget. With the viewport at (8, 50) and an unscrolled view,
        // scene point (100, 100) lands on picture pixel (108, 150). Another order would shift the
        // mask off the text.
        painter.setTransform(panel.sceneTransform() * map.canvas().viewportTransform() *
                             QTransform::fromTranslate(viewport.x(), viewport.y()));
        painter.drawImage(QPoint(), panel.text_coverage());
        return coverage;
    }

    static void expect_readable(const TextContrast& c, const std::string& what) {
        std::cout << "contrast " << what << ": " << c.ratio << " (fill " << c.fill_luminance
                  << ", around " << c.around_luminance << ", " << c.fill_pixels << "/"
                  << c.around_pixels << " px)\n";
        // The two pixel counts guard the ratio: a text that is missing or lies outside the picture
        // fails here instead of giving a ratio drawn from next to nothing.
        EXPECT_GT(c.fill_pixels, 30) << what;
        EXPECT_GT(c.around_pixels, 30) << what;
        EXPECT_GE(c.ratio, AA_CONTRAST) << what;
    }

    // The map holds on to the three objects above it, so it is declared last: members are built in
    // this order and destroyed in reverse.
    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random{5};
    GameMap map{loop, clock, random};
};

// In every phase the banner, the defuse prompt and the figures' calls are
// measured on the rendered pixels against what lies right around them.
class PromptContrast : public MapPicture, public testing::WithParamInterface<PhaseCase> {};

TEST_P(PromptContrast, BannerDefusePromptAndCallsReadAtLeastAA) {
    const PhaseCase& c = GetParam();
    const match::HazardPhase hazard = c.hazard;
    // Warning and Disaster count alike here; in a Calm row the shelter list stays empty.
    const bool tinted = hazard != match::HazardPhase::Calm;
    QList<match::ShelterRecord> shelters;
    if (tinted) {
        // The second shelter holds e1, about 11 units from its centre with a radius of 40. The
        // callers e2 and e3 stand outside both, so calls are measured over shelter and over open
        // ground.
        shelters = {{.x = 320, .y = 200, .radius = 60}, {.x = 120, .y = 120, .radius = 40}};
    }
    map.set_disaster({.phase = hazard, .remaining_sec = 3.0, .shelters = shelters});
    map.set_top_banner(c.banner);
    // A row without a colour hides the bar; the white fallback merely fills the field then.
    map.set_banner_cd_bar({.visible = c.bar.has_value(),
                           .ratio = c.bar.has_value() ? 1.0 : 0.0,
                           .colour = c.bar.value_or(match::Rgba{1, 1, 1, 1})});
    map.set_defuse_overlay({.visible = c.defuse, .ratio = 0.8});

    // Three calls, one of each kind, among figures; one stands in a shelter.
    // None lies under the defuse prompt, which is drawn above the calls.
    const auto call = [](const char* id, double x, double y, const char* text,
                         match::HeadTextKind kind) {
        return match::FigureEntry{QString::fromLatin1(id),
                                  {.publicNumber = QString::fromLatin1(id).mid(1),
                                   .x = x,
                                   .y = y,
                                   .headText = QString::fromUtf8(text),
                                   .headTextRemainingSec = 2.0,
                                   .headTextKind = kind}};
    };
    // e4 and e5 stand close to the callers e1 and e2, so bodies and numbers lie near the measured
    // calls. They have no head text of their own, and e4 is the player's figure.
    map.set_entities({call("e1", 125, 130, "我宣誓效忠人类！", match::HeadTextKind::Oath),
                      call("e2", 470, 120, "我怀疑#1是人类", match::HeadTextKind::Suspicion),
                      call("e3", 180, 280, "拆除完毕", match::HeadTextKind::Defuse),
                      {"e4", {.publicNumber = "4", .x = 135, .y = 118}},
                      {"e5", {.publicNumber = "5", .x = 470, .y = 128}}},
                     QStringLiteral("e4"));
    // Past the pop-out, before the fade; the blinking banner at its faintest.
    frames(12);
    // The clock is set after the pop-out frames, and one more frame follows so that the banner
    // takes up the new time. 1178 ms / 250 is about 4.71, or 1.5 pi, where a sine is at its
    // lowest.
    clock.set_ms(FAINTEST_BLINK_MS);
    frames(1);
    const QImage shot = picture();
    ASSERT_TRUE(shot.save(map_test::picture_path(QStringLiteral("prompts-%1").arg(c.name))));

    // Measured in the rows with an empty banner view too, so the banner has to show readable text
    // even then.
    map::PromptText& banner_text = map.banner().text_item();
    expect_readable(measure_text_contrast(shot, coverage_of(banner_text, shot.size())),
                    std::string(c.name) + " banner");
    if (c.defuse) {
        // Stops the test if the overlay is hidden, as there would be nothing in the picture to
        // measure.
        ASSERT_TRUE(map.defuse_overlay().isVisible());
        expect_readable(
            measure_text_contrast(shot, coverage_of(map.defuse_overlay().text_item(), shot.size())),
            std::string(c.name) + " defuse prompt");
    }
    for (const char* id : {"e1", "e2", "e3"}) {
        map::EntityNode& node = *map.marker(QString::fromLatin1(id))->node;
        ASSERT_TRUE(node.head_panel().isVisible()) << id;
        expect_readable(measure_text_contrast(shot, coverage_of(node.head_panel(), shot.size())),
                        std::string(c.name) + " call of " + id);
    }
}

// The defuse prompt is paired with calm, warning and disaster, since the ground around it changes
// with the hazard. A new row needs a name of its own made of letters, digits and underscores,
// because the name becomes part of the test's name.
const PhaseCase PHASES[] = {
    {"idle", {}, std::nullopt, match::HazardPhase::Calm, false},
    {"countdown",
     {.show = true, .text = "游戏即将在 3 秒后开始", .phase = match::BannerPhase::Warning},
     COUNTDOWN_BAR,
     match::HazardPhase::Calm,
     false},
    {"oath_call",
     {.show = true, .text = "立即按J键宣誓！", .phase = match::BannerPhase::Warning},
     OATH_BAR,
     match::HazardPhase::Calm,
     false},
    {"oath_cooldown",
     {.show = true, .text = "保持静默，请勿频繁宣誓", .phase = match::BannerPhase::OathCd},
     OATH_CD_BAR,
     match::HazardPhase::Calm,
     false},
    {"warning",
     {.show = true,
      .text = "灾害即将来临，请尽快进入庇护所！",
      .blinking = true,
      .phase = match::BannerPhase::Warning},
     WARNING_BAR,
     match::HazardPhase::Warning,
     false},
    {"disaster",
     {.show = true, .text = "灾害期间请勿离开庇护所！", .phase = match::BannerPhase::Disaster},
     DISASTER_BAR,
     match::HazardPhase::Disaster,
     false},
    {"defuse", {}, std::nullopt, match::HazardPhase::Calm, true},
    {"defuse_in_warning",
     {.show = true,
      .text = "灾害即将来临，请尽快进入庇护所！",
      .blinking = true,
      .phase = match::BannerPhase::Warning},
     WARNING_BAR,
     match::HazardPhase::Warning,
     true},
    {"defuse_in_disaster",
     {.show = true, .text = "灾害期间请勿离开庇护所！", .phase = match::BannerPhase::Disaster},
     DISASTER_BAR,
     match::HazardPhase::Disaster,
     true},
};

// Runs the test once for each row, under names such as
// Map/PromptContrast.BannerDefusePromptAndCallsReadAtLeastAA/idle.
INSTANTIATE_TEST_SUITE_P(Map, PromptContrast, testing::ValuesIn(PHASES),
                         [](const testing::TestParamInfo<PhaseCase>& info) {
                             return std::string(info.param.name);
                         });

// The median colour of a text's fill in the picture.
QRgb fill_colour_in(const QImage& picture, const QImage& coverage) {
    std::vector<int> r, g, b;
    for (int y = 0; y < coverage.height() && y < picture.height(); ++y) {
        for (int x = 0; x < coverage.width() && x < picture.width(); ++x) {
            // About 90 % coverage or more. Thinner pixels at the glyphs' edges are mixed with the
            // background and would pull the colour towards it.
            if (qAlpha(coverage.pixel(x, y)) >= 230) {
                const QRgb p = picture.pixel(x, y);
                r.push_back(qRed(p));
                g.push_back(qGreen(p));
                b.push_back(qBlue(p));
            }
        }
    }
    // Without a covered pixel there is no median to take; 0 reads as black, far from the bright
    // colours the caller expects.
    if (r.empty()) {
        return 0;
    }
    // Reorders the list just far enough to put the middle value in place. An even count takes the
    // upper of the two middle values: index 2 of 4.
    const auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    // The channels are taken one by one, so the result may be a colour that no single pixel has.
    return qRgb(median(r), median(g), median(b));
}

// Eight figures crowd into one shelter in a warning: the first one's oath
// call and the player's own foot note lie where later figures' bodies and
// numbers stand, and both stay whole on top of them.
TEST_F(MapPicture, CallsInACrowdedShelterStayOnTopOfEveryMarker) {
    map.set_disaster({.phase = match::HazardPhase::Warning,
                      .remaining_sec = 3.0,
                      .shelters = {{.x = 320, .y = 190, .radius = 46}}});
    map.set_top_banner({.show = true,
                        .text = "灾害即将来临，请尽快进入庇护所！",
                        .blinking = true,
                        .phase = match::BannerPhase::Warning});
    match::FigureRecords crowd;
    // The caller comes first, so every other marker is drawn after it.
    crowd.append({"e1",
                  {.publicNumber = "1",
                   .x = 320,
                   .y = 200,
                   .headText = "我宣誓效忠人类！",
                   .headTextRemainingSec = 2.0,
                   .headTextKind = match::HeadTextKind::Oath}});
    // Later figures right where the call shows, above the caller's head.
    const QPointF others[] = {{306, 170}, {334, 168}, {320, 178},
                              {296, 192}, {344, 194}, {310, 214}};
    // The caller is e1, so the six points become e2 to e7. The last one, (310, 214), is therefore
    // the player's own figure; adding or reordering points changes which figure that is.
    int number = 2;
    for (const QPointF& at : others) {
        const QString id = QStringLiteral("e%1").arg(number);
        crowd.append({id, {.publicNumber = QString::number(number), .x = at.x(), .y = at.y()}});
        ++number;
    }
    // A later figure stands over the own figure's foot note, and calls too.
    crowd.append({"e8",
                  {.publicNumber = "8",
                   .x = 330,
                   .y = 224,
                   .headText = "我怀疑#3是人类",
                   .headTextRemainingSec = 2.0,
                   .headTextKind = match::HeadTextKind::Suspicion}});
    // Naming e7 as the player's figure is what ties the foot note set next to that marker.
    map.set_entities(crowd, QStringLiteral("e7"));
    map.set_self_foot_note(QStringLiteral("炸弹已安置在 #4 身上"), {1.0, 0.82, 0.2, 1.0});
    frames(12);
    const QImage shot = picture();
    ASSERT_TRUE(shot.save(map_test::picture_path(QStringLiteral("calls-crowded-shelter"))));

    struct Call {
        const char* id;
        bool foot_note;
        QRgb colour;
    };
    // Green for the oath, yellow for the suspicion, and for the foot note the very colour handed
    // to set_self_foot_note, which comes to about (255, 209, 51).
    const Call calls[] = {{"e1", false, qRgb(0, 255, 0)},
                          {"e8", false, qRgb(255, 255, 0)},
                          {"e7", true, QColor::fromRgbF(1.0, 0.82, 0.2).rgb()}};
    for (const Call& call : calls) {
        map::EntityNode& node = *map.marker(QString::fromLatin1(call.id))->node;
        const map::LabelPanel& panel = call.foot_note ? node.foot_note_panel() : node.head_panel();
        ASSERT_TRUE(panel.isVisible()) << call.id;
        // A panel drawn together with its own figure could be covered by figures that come later,
        // so the drawing has to be left to the call layer.
        EXPECT_TRUE(panel.drawn_by_layer()) << call.id;
        const QImage coverage = coverage_of(panel, shot.size());
        const QRgb fill = fill_colour_in(shot, coverage);
        // A marker's body or number over much of the text would move the median away from the
        // call's own colour; the small tolerance leaves room for rounding and blending.
        EXPECT_LE(map_test::channel_distance(fill, call.colour), 12)
            << call.id << ": the fill reads " << QColor(fill).name().toStdString();
        expect_readable(measure_text_contrast(shot, coverage),
                        std::string("crowd call of ") + call.id);
    }
    const std::vector<map::LabelPanel*> drawn = map.call_layer().shown_panels();
    // Two head texts and one foot note make three; figures without a text must add none. This has
    // to be an ASSERT, because back() on an empty list is undefined.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn.back(), &map.marker(QStringLiteral("e7"))->node->foot_note_panel())
        << "the player's own call is drawn last, on top";
}

// A figure at an edge of the map keeps its number and its calls inside.
struct EdgeCase {
    // Becomes part of the test's name and of the saved picture's name. The position below is in
    // world units.
    const char* name;
    double x;
    double y;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class CallsAtTheEdge : public MapPicture, public testing::WithParamInterface<EdgeCase> {};

// The one figure is also the player's own, so its number, head text and foot note all have to find
// room at the same edge.
TEST_P(CallsAtTheEdge, NumberHeadTextAndFootNoteStayInsideTheMap) {
    const EdgeCase& c = GetParam();
    map.set_entities({{"e1",
                       {.publicNumber = "12",
                        .x = c.x,
                        .y = c.y,
                        .headText = "我宣誓效忠人类！",
                        .headTextRemainingSec = 2.0,
                        .headTextKind = match::HeadTextKind::Oath}}},
                     QStringLiteral("e1"));
    map.set_self_foot_note(QStringLiteral("你身上没有炸弹，4秒内无法再次拆弹"), {1, 1, 1, 1});
    // Mid pop-out, while the panels are grown, and once they have settled.
    for (const int n : {3, 10}) {
        // The runs add up: the first look comes after 3 frames, the second after 13 in all, about
        // 0.22 s.
        frames(n);
        map::EntityNode& node = *map.marker(QStringLiteral("e1"))->node;
        // The scene is measured in canvas pixels, twice the world's units, so a figure at (1, 1)
        // stands two pixels from both edges and a panel centred on it would stick out.
        const QRectF inside(0, 0, 1280, 720);
        for (const map::LabelPanel* panel :
             {&node.number_panel(), &node.head_panel(), &node.foot_note_panel()}) {
            if (!panel->isVisible()) {
                continue;
            }
            // Mapping the panel's own rectangle to the scene takes in its current scale, so the
            // enlarged size in mid pop-out counts. A span that just touches the border still
            // passes as contained.
            const QRectF span = panel->mapRectToScene(QRectF(QPointF(), panel->size()));
            EXPECT_TRUE(inside.contains(span))
                << panel->objectName().toStdString() << " at " << span.x() << "," << span.y() << " "
                << span.width() << "x" << span.height();
        }
    }
    ASSERT_TRUE(
        picture().save(map_test::picture_path(QStringLiteral("calls-at-the-%1-edge").arg(c.name))));
}

// In the 640 x 360 world these points lie one or two units from the edge, that is two to four
// pixels. The corner row presses on two edges at once.
constexpr EdgeCase EDGES[] = {
    {"top", 320, 2}, {"bottom", 320, 358}, {"left", 1, 180}, {"right", 639, 180}, {"corner", 1, 1}};

INSTANTIATE_TEST_SUITE_P(Map, CallsAtTheEdge, testing::ValuesIn(EDGES),
                         [](const testing::TestParamInfo<EdgeCase>& info) {
                             // Used as the suffix of the test's name, so the rows' names must
                             // differ from one another.
                             return std::string(info.param.name);
                         });

} // namespace
