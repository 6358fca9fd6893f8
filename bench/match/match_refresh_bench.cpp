// One server patch end to end: decode, root notifications, the controller's
// full refreshes (with target selection, the bombs, the defuse status, the
// banners and the shelters) and the calls on the views, for matches of 16, 64
// and 256 figures that all move at every tick; the same with four changed
// root fields per patch, refreshed at every notification (as before) and once
// per patch; and one frame of the player's input with the hazard bar. Prints
// the cost per patch and per frame and the growth from 16 to 256 figures;
// asserts nothing about time.

#include "counting_views.h"
#include "input/default_actions.h"
#include "input/input_action_map.h"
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
#include <string>

namespace {

using Policy = match::RefreshScheduler::Policy;

// What the recorded patches change at the root: the clock alone, or four
// fields (the clock, the oath and hazard seconds, the client count), as a
// tick of play does.
enum class RootFields { One, Four };

QString frames_path(int figures, RootFields fields) {
    return QStringLiteral(MATCH_BENCH_FRAMES_DIR "/frames_%1%2.bin")
        .arg(figures)
        .arg(fields == RootFields::Four ? QStringLiteral("_four_fields") : QString());
}

// A player who keeps changing direction and pressing the bomb, defuse and
// cycling actions, as the touch buttons press them: each frame sends "move",
// and every other frame acts on the presses. (Oath and suspicion would only
// add log lines to the output.)
void step_restless_player(input::InputActionMap& map, std::uint64_t frame) {
    const bool pressing = (frame % 2) == 1;
    for (const char* action : {"move_up", "place_bomb", "defuse", "cycle_target_next"}) {
        if (pressing) {
            map.action_press(QString::fromLatin1(action));
        } else {
            map.action_release(QString::fromLatin1(action));
        }
    }
    if (pressing) {
        map.action_release(QStringLiteral("move_right"));
    } else {
        map.action_press(QStringLiteral("move_right"));
    }
}

// A controller on a replayed room of the given size, with the player's
// figure assigned and the first patch applied.
struct BenchMatch {
    explicit BenchMatch(int figures, RootFields fields = RootFields::One,
                        Policy policy = Policy::OncePerUpdate) {
        QString error;
        frames = match_bench::read_recorded_frames(frames_path(figures, fields), &error);
        controller.set_refresh_policy(policy);
        if (frames.patches.empty() || !room->open(frames, &error)) {
            this->error = error.isEmpty() ? QStringLiteral("no patches") : error;
            return;
        }
        holder.room = room;
        input::add_default_actions(actions);
        controller.set_player_input({.action_map = &actions});
        controller.start();
        room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), "e0"}});
        if (!room->apply_patch(frames.patches.front())) {
            this->error = QStringLiteral("the first patch did not decode");
        }
    }

    match_bench::RecordedFrames frames;
    std::shared_ptr<match_bench::PatchReplayRoom> room =
        std::make_shared<match_bench::PatchReplayRoom>();
    room::RoomHolder holder;
    platform::FrameLoop loop;
    platform::ManualClock clock;
    match_bench::CountingGameMap map;
    match_bench::CountingGameUi ui;
    input::InputActionMap actions;
    match::MatchController controller{holder, nullptr, nullptr, loop, clock, map, ui};
    QString error;
};

// Applies the recorded patches one per iteration and reports what they did.
void run_patches(benchmark::State& bench_state, BenchMatch& match) {
    if (!match.error.isEmpty()) {
        bench_state.SkipWithError(match.error.toStdString().c_str());
        return;
    }
    std::size_t next = 0;
    std::size_t failed = 0;
    const std::size_t refreshes_before = match.ui.refreshes;
    for (auto _ : bench_state) {
        // Patches only set positions and the clock, so they can be replayed
        // in a loop.
        failed += match.room->apply_patch(match.frames.patches[next]) ? 0 : 1;
        next = (next + 1) % match.frames.patches.size();
    }
    if (failed > 0) {
        bench_state.SkipWithError("a patch did not decode");
        return;
    }
    // The bomb steps did their work: the own bomb's ring and the exposed bomb.
    bool ringed = false;
    for (const match::FigureEntry& entry : match.map.last_figures) {
        ringed = ringed || entry.record.bombRemainingMs.has_value();
    }
    if (!ringed || !match.controller.bomb_status().was_bomb_exposed_on_me()) {
        bench_state.SkipWithError("the bombs of the recording were not seen");
        return;
    }
    bench_state.counters["figures_shown"] = benchmark::Counter(static_cast<double>(match.map.items),
                                                               benchmark::Counter::kAvgIterations);
    bench_state.counters["view_calls"] = benchmark::Counter(
        static_cast<double>(match.map.calls + match.ui.calls), benchmark::Counter::kAvgIterations);
    bench_state.counters["in_range"] =
        static_cast<double>(match.controller.target_selection().previous_in_range_ids().size());
    bench_state.counters["refreshes"] =
        benchmark::Counter(static_cast<double>(match.ui.refreshes - refreshes_before),
                           benchmark::Counter::kAvgIterations);
}

void BM_PatchEndToEnd(benchmark::State& bench_state) {
    BenchMatch match(static_cast<int>(bench_state.range(0)));
    run_patches(bench_state, match);
}
BENCHMARK(BM_PatchEndToEnd)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// A patch that changed four root fields, with a refresh at each notification
// and at the whole-state event (the second argument 0: the old way) or one
// refresh per patch (1).
void BM_PatchFourFields(benchmark::State& bench_state) {
    BenchMatch match(static_cast<int>(bench_state.range(0)), RootFields::Four,
                     bench_state.range(1) == 0 ? Policy::EveryNotification : Policy::OncePerUpdate);
    run_patches(bench_state, match);
}
BENCHMARK(BM_PatchFourFields)->ArgsProduct({{16, 64, 256}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_FrameInputAndHazardBar(benchmark::State& bench_state) {
    BenchMatch match(static_cast<int>(bench_state.range(0)));
    if (!match.error.isEmpty()) {
        bench_state.SkipWithError(match.error.toStdString().c_str());
        return;
    }
    const int sent_before = match.room->sent_count();
    std::uint64_t frame = 0;
    for (auto _ : bench_state) {
        step_restless_player(match.actions, ++frame);
        match.loop.advance(1.0 / 60);
    }
    bench_state.counters["messages"] =
        benchmark::Counter(static_cast<double>(match.room->sent_count() - sent_before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameInputAndHazardBar)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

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
            const std::string& args = run.run_name.args;
            const int figures = std::atoi(args.c_str());
            if (run.run_name.function_name == "BM_PatchEndToEnd") {
                per_patch_us[figures] = run.GetAdjustedRealTime();
            } else if (run.run_name.function_name == "BM_PatchFourFields") {
                const bool once = args.substr(args.find('/') + 1) == "1";
                (once ? four_fields_once_us : four_fields_each_us)[figures] =
                    run.GetAdjustedRealTime();
            } else {
                per_frame_us[figures] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<int, double> per_patch_us;
    std::map<int, double> four_fields_each_us;
    std::map<int, double> four_fields_once_us;
    std::map<int, double> per_frame_us;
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
    std::printf("\nA patch of four changed root fields:\n");
    for (const auto& [figures, us] : reporter.four_fields_each_us) {
        const auto once = reporter.four_fields_once_us.find(figures);
        if (once != reporter.four_fields_once_us.end()) {
            std::printf("  %4d figures: %8.1f us with a refresh per notification, %8.1f us with "
                        "one per patch (%.2fx)\n",
                        figures, us, once->second, us / once->second);
        }
    }
    for (const auto& [figures, us] : reporter.per_frame_us) {
        std::printf("  %4d figures: %8.2f us per frame of input and hazard bar\n", figures, us);
    }
    if (reporter.per_patch_us.size() >= 2) {
        const double smallest = reporter.per_patch_us.begin()->second;
        const double largest = reporter.per_patch_us.rbegin()->second;
        std::printf("  growth from %d to %d figures: %.2fx\n", reporter.per_patch_us.begin()->first,
                    reporter.per_patch_us.rbegin()->first, largest / smallest);
    }
    return 0;
}
