// Decodes the recorded patch stream of a 16-figure match (20 patches a second
// for 5 minutes) as a joined room does: full state, then every patch with its
// root changes collected and garbage collected after it. The same bytes are
// decoded by @colyseus/schema's JavaScript decoder in node first; both
// figures and their ratio are printed.
#include "room/decoder/state_decoder.h"
#include "room/schemas/game_schemas.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace {

struct Stream {
    std::vector<std::byte> handshake;
    std::vector<std::byte> full_state;
    std::vector<std::vector<std::byte>> patches;
};

Stream g_stream;

bool read_stream(const QString& path, Stream& stream) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray data = file.readAll();
    const auto* bytes = reinterpret_cast<const std::byte*>(data.constData());
    const std::size_t size = std::size_t(data.size());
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

void decode_match_stream(benchmark::State& state) {
    std::vector<room::RootFieldChange> changes;
    changes.reserve(64);
    std::size_t root_changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        room::StateDecoder decoder;
        if (!decoder.load_reflection(g_stream.handshake, room::schemas::game_state_type())) {
            state.SkipWithError("handshake refused");
            return;
        }
        state.ResumeTiming();
        changes.clear();
        if (!decoder.apply_full_state(g_stream.full_state, &changes)) {
            state.SkipWithError("full state refused");
            return;
        }
        decoder.collect_garbage();
        for (const auto& patch : g_stream.patches) {
            changes.clear();
            if (!decoder.apply_patch(patch, &changes)) {
                state.SkipWithError("patch refused");
                return;
            }
            root_changes += changes.size();
            decoder.collect_garbage();
        }
        benchmark::DoNotOptimize(decoder.root());
    }
    state.counters["patches"] = double(g_stream.patches.size());
    state.counters["patches_per_s"] = benchmark::Counter(
        double(g_stream.patches.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(root_changes);
}

// Keeps the measured time per stream (the median over repetitions) for the
// comparison after the run.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.iterations > 0) {
                _times.push_back(run.real_accumulated_time * 1000.0 / double(run.iterations));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    [[nodiscard]] double ms_per_stream() {
        if (_times.empty()) {
            return 0.0;
        }
        std::sort(_times.begin(), _times.end());
        return _times[_times.size() / 2];
    }

private:
    std::vector<double> _times;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QProcess node;
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node.start(QStringLiteral(CLIENT_NODE_EXECUTABLE),
               {QStringLiteral(ROOM_BENCH_SCRIPT), QStringLiteral(ROOM_BENCH_STREAM)});
    if (!node.waitForFinished(240000) || node.exitCode() != 0) {
        std::fprintf(stderr, "recording the stream with node failed (tools/ensure_server.sh?)\n");
        return 1;
    }
    const QJsonObject js = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    if (!read_stream(QStringLiteral(ROOM_BENCH_STREAM), g_stream)) {
        std::fprintf(stderr, "unreadable stream file %s\n", ROOM_BENCH_STREAM);
        return 1;
    }

    benchmark::RegisterBenchmark("DecodeMatchStream/16_figures/6000_patches", decode_match_stream)
        ->Unit(benchmark::kMillisecond);
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double js_ms = js.value(QStringLiteral("js_ms_per_stream")).toDouble();
    std::printf("\nstream: %zu patches, %lld bytes\n", g_stream.patches.size(),
                static_cast<long long>(js.value(QStringLiteral("patch_bytes")).toDouble()));
    std::printf("C++ StateDecoder:                 %8.3f ms per stream\n",
                reporter.ms_per_stream());
    std::printf("@colyseus/schema Decoder (node):  %8.3f ms per stream (median)\n", js_ms);
    if (reporter.ms_per_stream() > 0.0) {
        std::printf("ratio: the C++ decoder is %.1fx faster\n", js_ms / reporter.ms_per_stream());
    }
    return 0;
}
