// Decodes the recorded patch stream of a 16-figure match (20 patches a second
// for 5 minutes) as a joined room does: full state, then every patch with its
// root changes collected and garbage collected after it. The same bytes are
// decoded by @colyseus/schema's JavaScript decoder in node first; both
// figures and their ratio are printed.
#include "match/match_controller.h"
#include "room/decoder/state_decoder.h"
#include "room/room.h"
#include "room/schemas/game_schemas.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

// Holds its own copies of the frames, so the file's buffer can go once read_stream returns.
// Patches keep their order in the file, because each one is decoded on top of the state the
// earlier ones left.
struct Stream {
    std::vector<std::byte> handshake;
    std::vector<std::byte> full_state;
    std::vector<std::vector<std::byte>> patches;
};

// Filled once by main before the benchmarks run and only read afterwards, so both benchmarks
// decode the same bytes on every pass.
Stream g_stream;

// The layout is a four-byte frame count, then for each frame one kind byte, a four-byte length and
// that many bytes. Returns false when the file can't be opened, ends early, or has no handshake or
// full state. Frames read before a failure stay in stream, so its content counts only after true.
bool read_stream(const QString& path, Stream& stream) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray data = file.readAll();
    const auto* bytes = reinterpret_cast<const std::byte*>(data.constData());
    const std::size_t size = std::size_t(data.size());
    // Builds a little-endian number from the highest byte down, whatever the host's byte order:
    // the hex bytes 70 17 00 00 give 0, 0, 0x17 and then 0x1770, which is 6000. It checks no
    // bounds, so the caller first makes sure that four bytes are there.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | std::to_integer<std::uint32_t>(bytes[at + std::size_t(i)]);
        }
        return value;
    };
    if (size < 4) {
        return false;
    }
    const std::uint32_t count = u32(0);
    std::size_t at = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        // at stays at or below size, so the subtraction can't wrap around. Five bytes are the kind
        // and the length; with three left, the header is incomplete and reading stops.
        if (size - at < 5) {
            return false;
        }
        const auto kind = std::to_integer<int>(bytes[at]);
        const std::size_t length = u32(at + 1);
        at += 5;
        if (size - at < length) {
            return false;
        }
        std::vector<std::byte> frame(bytes + at, bytes + at + length);
        at += length;
        // A second frame of kind 0 or 1 replaces the first one; any other kind is appended as a
        // patch.
        if (kind == 0) {
            stream.handshake = std::move(frame);
        } else if (kind == 1) {
            stream.full_state = std::move(frame);
        } else {
            stream.patches.push_back(std::move(frame));
        }
    }
    return !stream.handshake.empty() && !stream.full_state.empty();
}

// One pass over the recorded stream in a fresh decoder: the handshake outside
// the timing, then the full state and every patch, each patch's root changes
// handed to on_patch. False once the decoder refuses a frame; the benchmark
// is then skipped with the reason.
template <typename OnPatch>
bool decode_stream(benchmark::State& state, std::vector<room::RootFieldChange>& changes,
                   OnPatch&& on_patch) {
    state.PauseTiming();
    room::StateDecoder decoder;
    if (!decoder.load_reflection(g_stream.handshake, room::schemas::game_state_type())) {
        state.SkipWithError("handshake refused");
        return false;
    }
    state.ResumeTiming();
    // clear() keeps the storage, so the callers' reserve serves every pass. The full state's root
    // changes are dropped at the first patch and don't reach on_patch.
    changes.clear();
    if (!decoder.apply_full_state(g_stream.full_state, &changes)) {
        state.SkipWithError("full state refused");
        return false;
    }
    decoder.collect_garbage();
    for (const auto& patch : g_stream.patches) {
        changes.clear();
        if (!decoder.apply_patch(patch, &changes)) {
            state.SkipWithError("patch refused");
            return false;
        }
        // The callback lies inside the timed part, so what it costs shows up as the difference
        // between the two benchmarks.
        on_patch(changes);
        decoder.collect_garbage();
    }
    benchmark::DoNotOptimize(decoder.root());
    return true;
}

// The baseline: its callback only adds up the number of changes, which makes their collection
// count as used without dispatching anything.
void decode_match_stream(benchmark::State& state) {
    std::vector<room::RootFieldChange> changes;
    changes.reserve(64);
    std::size_t root_changes = 0;
    for (auto _ : state) {
        if (!decode_stream(state, changes, [&root_changes](const auto& patch_changes) {
                root_changes += patch_changes.size();
            })) {
            return;
        }
    }
    state.counters["patches"] = double(g_stream.patches.size());
    // kIsRate divides the total by the measured time: 6000 patches in 10 passes taking 0.5 s give
    // 120,000 a second.
    state.counters["patches_per_s"] = benchmark::Counter(
        double(g_stream.patches.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(root_changes);
}

// A joined room as far as notifications go: the decoder's root changes of
// each patch are delivered to the match screen's 28 keys, as ColyseusRoom
// does after applying a patch.
class NotifyingRoom final : public room::Room {
public:
    // Each handler does the least it can, counting the call and marking the value as used, so the
    // measured extra is the dispatch and not the work of a screen.
    NotifyingRoom() {
        for (const char* key : match::MatchController::NOTIFICATION_KEYS) {
            on_field(QString::fromLatin1(key), [this](const room::FieldChange& change) {
                ++notifications;
                benchmark::DoNotOptimize(change.value);
            });
        }
    }
    [[nodiscard]] QString room_id() const override { return {}; }
    [[nodiscard]] QString session_id() const override { return {}; }
    [[nodiscard]] const room::StateRecord* state() const override { return nullptr; }
    void send(const QString&, const QVariantMap&) override {}
    void leave() override {}

    void deliver(const std::vector<room::RootFieldChange>& changes) {
        notify_root_changes(room::schemas::game_state_type(), changes);
    }

    // Adds up over all passes of one benchmark run; the counter below divides it by the
    // iterations.
    std::size_t notifications = 0;
};

void decode_and_notify_match_stream(benchmark::State& state) {
    std::vector<room::RootFieldChange> changes;
    changes.reserve(64);
    // Built before the loop, so registering the handlers isn't timed.
    NotifyingRoom room;
    for (auto _ : state) {
        if (!decode_stream(state, changes,
                           [&room](const auto& patch_changes) { room.deliver(patch_changes); })) {
            return;
        }
    }
    state.counters["notifications_per_stream"] =
        double(room.notifications) / double(std::max<std::int64_t>(1, state.iterations()));
}

// Keeps the measured time per stream (the median over repetitions) for the
// comparison after the run.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    // Aggregate rows such as mean or median are skipped, or they would be mixed in with the
    // repetitions. The accumulated time is in seconds over all iterations: 0.5 s for 10 iterations
    // is stored as 50 ms. The base class still prints the usual table.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.iterations > 0) {
                _times[run.run_name.function_name].push_back(run.real_accumulated_time * 1000.0 /
                                                             double(run.iterations));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median time of one benchmark, by the name it was registered with.
    [[nodiscard]] double ms_per_stream(const std::string& name) {
        // An unknown name, or a benchmark that was filtered out or failed, has no times and gives
        // 0, which main takes as nothing to compare. With an even count the upper middle value is
        // returned: of four times, the third smallest.
        auto& times = _times[name];
        if (times.empty()) {
            return 0.0;
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> _times;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QProcess node;
    // Only the error output is passed through to the terminal; standard output stays readable
    // here, as it carries the JSON result.
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList keys;
    for (const char* key : match::MatchController::NOTIFICATION_KEYS) {
        keys.append(QString::fromLatin1(key));
    }
    node.start(QStringLiteral(CLIENT_NODE_EXECUTABLE),
               {QStringLiteral(ROOM_BENCH_SCRIPT), QStringLiteral(ROOM_BENCH_STREAM),
                QStringLiteral("15"), keys.join(QLatin1Char(','))});
    // Node has to be done before the stream file is read. The wait is also false when node can't
    // be started or takes longer than four minutes.
    if (!node.waitForFinished(240000) || node.exitCode() != 0) {
        std::fprintf(stderr, "recording the stream with node failed (tools/ensure_server.sh?)\n");
        return 1;
    }
    const QJsonObject js = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    if (!read_stream(QStringLiteral(ROOM_BENCH_STREAM), g_stream)) {
        std::fprintf(stderr, "unreadable stream file %s\n", ROOM_BENCH_STREAM);
        return 1;
    }

    // These strings are also the keys for ms_per_stream below, so registration and lookup must use
    // the same text. The patch count in them is fixed text; the count printed later comes from the
    // stream.
    const std::string decode_name = "DecodeMatchStream/16_figures/6000_patches";
    const std::string notify_name = "DecodeAndNotifyMatchStream/16_figures/6000_patches/28_keys";
    benchmark::RegisterBenchmark(decode_name.c_str(), decode_match_stream)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(notify_name.c_str(), decode_and_notify_match_stream)
        ->Unit(benchmark::kMillisecond);
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double js_ms = js.value(QStringLiteral("js_ms_per_stream")).toDouble();
    const double js_notify_ms = js.value(QStringLiteral("js_notify_ms_per_stream")).toDouble();
    const double cpp_ms = reporter.ms_per_stream(decode_name);
    const double cpp_notify_ms = reporter.ms_per_stream(notify_name);
    std::printf("\nstream: %zu patches, %lld bytes\n", g_stream.patches.size(),
                static_cast<long long>(js.value(QStringLiteral("patch_bytes")).toDouble()));
    std::printf("C++ StateDecoder:                          %8.3f ms per stream\n", cpp_ms);
    std::printf("C++ StateDecoder + Room notifications:     %8.3f ms per stream\n", cpp_notify_ms);
    std::printf("@colyseus/schema Decoder (node):           %8.3f ms per stream (median)\n", js_ms);
    std::printf("@colyseus/schema Decoder + Callbacks:      %8.3f ms per stream (median, "
                "%lld callbacks)\n",
                js_notify_ms,
                static_cast<long long>(js.value(QStringLiteral("js_callbacks")).toDouble()));
    // Without both times the ratios would divide by zero or compare against nothing. For example,
    // 40 ms for decoding and 50 ms with notifications print a dispatch of 10 ms, 25% of the
    // decode.
    if (cpp_ms > 0.0 && cpp_notify_ms > 0.0) {
        std::printf("decoding alone: the C++ decoder is %.1fx faster\n", js_ms / cpp_ms);
        std::printf("with notifications: the C++ room is %.1fx faster\n",
                    js_notify_ms / cpp_notify_ms);
        std::printf("notification dispatch: %.3f ms per stream (%.0f%% of the decode)\n",
                    cpp_notify_ms - cpp_ms, 100.0 * (cpp_notify_ms - cpp_ms) / cpp_ms);
    }
    return 0;
}
