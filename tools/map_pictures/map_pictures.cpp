// Draws the map panel in the states a player meets (lobby, play with every
// ring, head text and foot note, hazard warning, defuse, results won and
// lost) offscreen and writes one PNG per state into the folder given on the
// command line (build/pictures by default).

#include "map/entity_node.h"
#include "map/game_map.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/random_source.h"
#include "platform/stdout_log.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using match::FigureDisplayRecord;
using match::FigureEntry;
using match::FigureRecords;

constexpr QSize PANEL_SIZE{1100, 700};

// Sixteen figures spread over the world, the player's own first.
FigureRecords sixteen_figures(double drift) {
    FigureRecords figures;
    for (int i = 0; i < 16; ++i) {
        const double x = 60 + (i % 6) * 100 + (i / 6) * 30 + drift * ((i % 3) - 1);
        const double y = 70 + (i / 6) * 110 + ((i * 37) % 50) + drift * ((i % 2) ? 1 : -1);
        // The id counts from 0 and the public number from 10, so "e7" is number 17. The result
        // rows in main() repeat such pairs by hand and must change with this rule.
        figures.append(FigureEntry{
            QStringLiteral("e%1").arg(i),
            FigureDisplayRecord{
                .publicNumber = QString::number(10 + i), .x = x, .y = y, .dir = (i * 3) % 8}});
    }
    return figures;
}

class Stage {
public:
    // The map gets loop, clock and random, so it is declared last: members are built in
    // declaration order and destroyed in reverse, which keeps the three alive for the map's whole
    // life.
    Stage() : map(loop, clock, random) {
        map.resize(PANEL_SIZE);
        map.show();
        // Delivers what resize() and show() have queued, such as layout requests, before the world
        // is configured.
        QCoreApplication::sendPostedEvents();
        map.set_world_config({.world_w = 640,
                              .world_h = 360,
                              .suspicion_radius = 52,
                              .bomb_place_range = 48,
                              .bomb_place_tolerance = 13});
        map.set_top_banner({});
        frames(1);
    }
    // Time moves only through this call, so a picture does not depend on the speed of the machine.
    // The clock steps before the loop, so code run by the loop reads the new time. The steps
    // differ slightly: 20 frames are 320 ms on the clock but about 333 ms for the loop.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance_ms(16);
            loop.advance(1.0 / 60.0);
        }
        QCoreApplication::processEvents();
    }
    // Two syncs a little apart, so the figures walk.
    void play(FigureRecords figures, const QString& own) {
        map.set_death_anim_enabled(true);
        map.set_entities(sixteen_figures(0), own);
        frames(2);
        map.set_entities(figures, own);
        frames(20);
    }

    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random{2024};
    map::GameMap map;
};

// Grabs the map as it stands, so the caller must have run enough frames first. A failure is
// printed and returned, not thrown.
bool save(Stage& stage, const QDir& out, const QString& name) {
    const QImage image = stage.map.grab().toImage();
    const QString path = out.filePath(name);
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// Needs at least ten figures. Figure 3 gets both a bomb time and the preferred target ring, so the
// picture shows the two on one figure; 2 and 7 have a target ring alone and 9 a bomb time alone.
void with_rings(FigureRecords& figures) {
    figures[3].record.bombRemainingMs = 4300.0;
    figures[3].record.targetRing = match::TargetRingKind::Preferred;
    figures[2].record.targetRing = match::TargetRingKind::InRange;
    figures[7].record.targetRing = match::TargetRingKind::InRange;
    figures[9].record.bombRemainingMs = 6500.0;
}

} // namespace

int main(int argc, char** argv) {
    // What the map's code logs shows as the client's would.
    platform::StdoutLog stdout_log;
    // Lives until main() returns, and as it is declared after stdout_log it is destroyed before
    // the log it refers to.
    const platform::Log::Installation log_installation(stdout_log);
    // Must come before QApplication, which chooses its platform plugin when constructed. A value
    // already set by the caller wins, e.g. to watch the windows on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/pictures"));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    // Collected with &=, which still calls save() after a failure, so one bad picture does not
    // keep the others from being written; && would skip them.
    bool ok = true;

    {
        // Each picture gets a Stage of its own, so overlays, banners and elapsed time do not carry
        // over from one to the next.
        Stage stage;
        stage.map.set_lobby_ready_overlay({.visible = true, .is_ready = false});
        stage.frames(2);
        ok &= save(stage, out, QStringLiteral("lobby_ready.png"));
    }
    {
        Stage stage;
        FigureRecords figures = sixteen_figures(3);
        with_rings(figures);
        stage.map.set_banner_cd_bar({.visible = true, .ratio = 0.0});
        stage.play(figures, QStringLiteral("e0"));
        ok &= save(stage, out, QStringLiteral("play_16_rings.png"));
    }
    {
        Stage stage;
        FigureRecords figures = sixteen_figures(3);
        with_rings(figures);
        stage.play(figures, QStringLiteral("e0"));
        figures[5].record.headText = QStringLiteral("我发誓我是机器人");
        figures[5].record.headTextRemainingSec = 2.0;
        figures[5].record.headTextKind = match::HeadTextKind::Oath;
        figures[11].record.headText = QStringLiteral("我怀疑#13");
        figures[11].record.headTextRemainingSec = 2.0;
        figures[11].record.headTextKind = match::HeadTextKind::Suspicion;
        // A third sync, needed because play() took its own copy of the figures before the head
        // texts were set.
        stage.map.set_entities(figures, QStringLiteral("e0"));
        stage.map.set_self_foot_note(QStringLiteral("你身上没有炸弹，4秒内无法再次拆弹"),
                                     {1.0, 0.82, 0.2, 1.0});
        // 24 frames are 0.4 s of loop time, well within the 2 s given to the head texts, so they
        // are still due when the picture is taken.
        stage.frames(24);
        ok &= save(stage, out, QStringLiteral("head_text_and_foot_note.png"));
    }
    {
        Stage stage;
        const QList<match::ShelterRecord> shelters{{.x = 130, .y = 110, .radius = 45},
                                                   {.x = 470, .y = 250, .radius = 55},
                                                   {.x = 320, .y = 60, .radius = 35}};
        // Set before play(), which leaves hazard and banner alone, so the warning is in force
        // during all of its 22 frames.
        stage.map.set_disaster(
            {.phase = match::HazardPhase::Warning, .remaining_sec = 4.0, .shelters = shelters});
        stage.map.set_top_banner({.show = true,
                                  .text = "灾难即将来临！快躲进避难所",
                                  .blinking = true,
                                  .phase = match::BannerPhase::Warning});
        stage.map.set_banner_cd_bar(
            {.visible = true, .ratio = 0.62, .colour = {0.95, 0.55, 0.15, 1.0}});
        stage.play(sixteen_figures(3), QStringLiteral("e0"));
        ok &= save(stage, out, QStringLiteral("hazard_warning.png"));
    }
    {
        Stage stage;
        stage.play(sixteen_figures(3), QStringLiteral("e0"));
        stage.map.set_defuse_overlay({.visible = true, .ratio = 0.6});
        stage.frames(3);
        ok &= save(stage, out, QStringLiteral("defuse_overlay.png"));
    }
    {
        // A square world in the panel's wide map area, during a hazard
        // warning: one figure stands just outside a shelter and one just out
        // of the player's bomb reach, so the picture shows whether the drawn
        // disc and circles agree with the world.
        Stage stage;
        // Replaces the 640 by 360 world set by the Stage constructor. The radii and ranges stay
        // the same, so only the world's shape differs from the other pictures.
        stage.map.set_world_config({.world_w = 640,
                                    .world_h = 640,
                                    .suspicion_radius = 52,
                                    .bomb_place_range = 48,
                                    .bomb_place_tolerance = 13});
        stage.map.set_disaster({.phase = match::HazardPhase::Disaster,
                                .remaining_sec = 4.0,
                                .shelters = {{.x = 420, .y = 300, .radius = 100}}});
        stage.map.set_top_banner({.show = true,
                                  .text = "灾难来袭！留在避难所内",
                                  .blinking = false,
                                  .phase = match::BannerPhase::Disaster});
        const auto at = [](const char* id, const char* number, double x, double y) {
            return FigureEntry{
                QString::fromLatin1(id),
                FigureDisplayRecord{
                    .publicNumber = QString::fromLatin1(number), .x = x, .y = y, .dir = 2}};
        };
        // #2 is 120 world units below the shelter's centre, 20 outside its
        // rim; #3 is 70 units from the player, 22 beyond the bomb reach.
        const FigureRecords figures{at("e0", "1", 150, 200), at("e1", "2", 420, 420),
                                    at("e2", "3", 150, 270), at("e3", "4", 420, 300)};
        // One sync instead of play(), so the figures keep the exact places the distances were
        // worked out for. Figure #3 at 70 units is also beyond range and tolerance together, 48 +
        // 13 = 61.
        stage.map.set_entities(figures, QStringLiteral("e0"));
        stage.frames(20);
        ok &= save(stage, out, QStringLiteral("square_world.png"));
    }
    for (const bool won : {true, false}) {
        Stage stage;
        stage.map.set_death_anim_enabled(false);
        // Synced before the results, whose rows name three of these figures: 10 is "e0", 17 is
        // "e7" and 21 is "e11".
        stage.map.set_entities(sixteen_figures(0), QStringLiteral("e0"));
        stage.frames(2);
        // Between the two pictures the first two rows swap outcomes and the third stays the same.
        // The tag in the second nickname makes it visible whether names are drawn as plain text or
        // read as markup.
        stage.map.set_game_over({.show = true,
                                 .result_rows = {{.publicNumber = "10",
                                                  .nickname = "小明",
                                                  .survivalSec = 182.4,
                                                  .outcome = won ? "胜利" : "被炸出局",
                                                  .entityId = "e0"},
                                                 {.publicNumber = "17",
                                                  .nickname = "夜行的猫<b>",
                                                  .survivalSec = 95.0,
                                                  .outcome = won ? "被炸出局" : "胜利",
                                                  .entityId = "e7"},
                                                 {.publicNumber = "21",
                                                  .nickname = "阿强",
                                                  .survivalSec = 41.7,
                                                  .outcome = "灾难中出局",
                                                  .entityId = "e11"}},
                                 .own_entity_id = "e0",
                                 .is_winner = won});
        stage.frames(2);
        ok &= save(stage, out,
                   won ? QStringLiteral("result_won.png") : QStringLiteral("result_lost.png"));
    }
    return ok ? 0 : 1;
}
