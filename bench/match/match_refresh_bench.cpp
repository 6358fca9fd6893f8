// One server patch end to end: decode, root notifications, the controller's
// full refreshes and the calls on the views, for matches of 16, 64 and 256
// figures that all move at every tick. Prints the cost per patch and the
// growth from 16 to 256 figures; asserts nothing about time.

#include "counting_views.h"
#include "match/match_controller.h"
#include "patch_replay_room.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "room/room_holder.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

QString frames_path(int figures) {
    return QStringLiteral(MATCH_BENCH_FRAMES_DIR "/frames_%1.bin").arg(figures);
}

void BM_PatchEndToEnd(benchmark::State& bench_state) {
    const int figures = static_cast<int>(bench_state.range(0));
    QString error;
    const match_bench::RecordedFrames frames =
        match_bench::read_recorded_frames(frames_path(figures), &error);
    if (frames.patches.empty()) {
        bench_state.SkipWithError(error.toStdString().c_str());
        return;
    }
    auto room = std::make_shared<match_bench::PatchReplayRoom>();
    if (!room->open(frames, &error)) {
        bench_state.SkipWithError(error.toStdString().c_str());
        return;
    }
    room::RoomHolder holder;
    holder.room = room;
    platform::FrameLoop loop;
    platform::ManualClock clock;
    match_bench::CountingGameMap map;
    match_bench::CountingGameUi ui;
    match::MatchController controller(holder, nullptr, nullptr, loop, clock, map, ui);
    controller.start();
    room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), "e0"}});

    std::size_t next = 0;
    std::size_t failed = 0;
    for (auto _ : bench_state) {
        // Patches only set positions and the clock, so they can be replayed
        // in a loop.
        failed += room->apply_patch(frames.patches[next]) ? 0 : 1;
        next = (next + 1) % frames.patches.size();
    }
    if (failed > 0) {
        bench_state.SkipWithError("a patch did not decode");
        return;
    }
    bench_state.counters["figures_shown"] =
        benchmark::Counter(static_cast<double>(map.items), benchmark::Counter::kAvgIterations);
    bench_state.counters["view_calls"] = benchmark::Counter(
        static_cast<double>(map.calls + ui.calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PatchEndToEnd)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// Keeps the mean time per patch of each run for the closing summary.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) {
                continue;
            }
            // Time in the benchmark's unit, microseconds; the argument is the
            // number of figures.
            per_patch_us[std::atoi(run.run_name.args.c_str())] = run.GetAdjustedRealTime();
        }
    }
    std::map<int, double> per_patch_us;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nPatch end to end (decode, notifications, refreshes, view calls):\n");
    for (const auto& [figures, us] : reporter.per_patch_us) {
        std::printf("  %4d figures: %8.1f us per patch\n", figures, us);
    }
    if (reporter.per_patch_us.size() >= 2) {
        const double smallest = reporter.per_patch_us.begin()->second;
        const double largest = reporter.per_patch_us.rbegin()->second;
        std::printf("  growth from %d to %d figures: %.2fx\n", reporter.per_patch_us.begin()->first,
                    reporter.per_patch_us.rbegin()->first, largest / smallest);
    }
    return 0;
}
