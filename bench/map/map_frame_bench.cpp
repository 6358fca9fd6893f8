// One displayed frame of the map panel: the refresh's sync of every figure
// (moving, with bomb rings, target rings and head texts), one frame of the
// frame loop (smoothing, pop-outs, walk cycles) and the paint of the map
// area, 1280 x 720, into the window's software raster backing store. Prints the time per frame
// for 16, 64 and 256 figures and the growth; asserts nothing about time.

#include "map/game_map.h"
#include "map/map_canvas.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"

#include <QApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Counts the paints of the map area.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
    std::uint64_t count = 0;
};

// Figures on a loose grid that each walk a small circle of their own.
match::FigureRecords figures_at(int count, std::uint64_t frame) {
    match::FigureRecords figures;
    figures.reserve(count);
    const int columns = static_cast<int>(std::ceil(std::sqrt(count * 16.0 / 9.0)));
    for (int i = 0; i < count; ++i) {
        const double angle = frame * 0.05 + i;
        const double cx = (i % columns + 0.5) * 640.0 / columns;
        const double cy = (i / columns + 0.5) * 360.0 / std::ceil(double(count) / columns);
        match::FigureDisplayRecord record{.publicNumber = QString::number(10 + i),
                                          .x = cx + 6.0 * std::cos(angle),
                                          .y = cy + 6.0 * std::sin(angle),
                                          .dir = i % 8};
        // Every ring in use: a bomb clock on every third figure, target rings
        // on the others.
        if (i % 3 == 0) {
            record.bombRemainingMs = 7000.0 - double((frame * 16 + i * 100) % 7000);
        }
        record.targetRing = (i % 3 == 1)   ? match::TargetRingKind::InRange
                            : (i % 3 == 2) ? match::TargetRingKind::Preferred
                                           : match::TargetRingKind::None;
        // A quarter of the figures say something new every 70 frames.
        if (i % 4 == 0) {
            record.headText =
                (frame / 70) % 2 == 0 ? QStringLiteral("我宣誓") : QStringLiteral("我怀疑");
            record.headTextRemainingSec = 1.0;
            record.headTextKind =
                (frame / 70) % 2 == 0 ? match::HeadTextKind::Oath : match::HeadTextKind::Suspicion;
        }
        figures.append({QStringLiteral("e%1").arg(i), record});
    }
    return figures;
}

void BM_MapFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random(99);
    map::GameMap map(loop, clock, random);
    map.resize(1296, 826);
    map.show();
    map.canvas().setFixedSize(1280, 720);
    QCoreApplication::processEvents();
    map.set_world_config({.world_w = 640,
                          .world_h = 360,
                          .suspicion_radius = 52,
                          .bomb_place_range = 48,
                          .bomb_place_tolerance = 13});
    map.set_death_anim_enabled(true);
    PaintCounter paints;
    map.canvas().viewport()->installEventFilter(&paints);

    // Every record of every frame is made up front, so that the loop pays
    // only for what the map does with them.
    constexpr std::uint64_t FRAMES = 420;
    std::vector<match::FigureRecords> frames;
    frames.reserve(FRAMES);
    for (std::uint64_t f = 0; f < FRAMES; ++f) {
        frames.push_back(figures_at(count, f));
    }
    for (std::uint64_t f = 0; f < 30; ++f) {
        map.set_entities(frames[f], QStringLiteral("e0"));
        loop.advance(1.0 / 60.0);
    }

    std::uint64_t frame = 30;
    paints.count = 0;
    for (auto _ : state) {
        map.set_entities(frames[frame % FRAMES], QStringLiteral("e0"));
        clock.advance_ms(16);
        loop.advance(1.0 / 60.0);
        // The scene's changes reach the view, and the view paints the map
        // area into the window's raster backing store, as on screen.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        ++frame;
    }
    state.counters["markers"] = static_cast<double>(map.marker_count());
    // One paint of the map area per frame, or the figures mean nothing.
    state.counters["paints_per_frame"] =
        benchmark::Counter(static_cast<double>(paints.count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MapFrame)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0) {
                per_frame_ms[std::atoi(run.run_name.args.c_str())] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<int, double> per_frame_ms;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nMap frame (sync, frame loop, paint of 1280 x 720):\n");
    for (const auto& [figures, ms] : reporter.per_frame_ms) {
        std::printf("  %4d figures: %7.2f ms per frame\n", figures, ms);
    }
    if (reporter.per_frame_ms.size() >= 2) {
        const auto& [small_n, small_ms] = *reporter.per_frame_ms.begin();
        const auto& [large_n, large_ms] = *reporter.per_frame_ms.rbegin();
        std::printf("  growth from %d to %d figures: %.2fx for %.0fx the figures\n", small_n,
                    large_n, large_ms / small_ms, double(large_n) / small_n);
    }
    return 0;
}
