// Main-thread time and memory of a room listing, from a few rooms to a listing
// as large as the 4 MiB answer cap allows. Figures are printed, not asserted.

#include "app/look.h"
#include "platform/frame_loop.h"
#include "room/colyseus/colyseus_client.h"
#include "room/colyseus/matchmake_answer.h"
#include "room/room_holder.h"
#include "screens/room_browser.h"
#include "screens/screen_services.h"
#include "settings/settings_manager.h"
#include "ui_lobby.h"

#include "fake_http_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A listing of count rooms in the shape of the issue's 100,000-room answer
// (about 34 bytes a room), or of bare {} entries.
QByteArray listing_body(int count, bool bare) {
    QByteArray body;
    body.reserve(count * 40);
    body += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            body += ',';
        }
        if (bare) {
            body += "{}";
        } else {
            body += R"({"roomId":"r)" + QByteArray::number(i) + R"(","clients":1})";
        }
    }
    return body + ']';
}

// Peak resident memory since the last reset_peak(), in MB.
double peak_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

void reset_peak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}

// Reading the answer alone: JSON parse, picking the newest, keeping them.
void BM_ReadListing(benchmark::State& state) {
    const bool bare = state.range(1) != 0;
    const QByteArray body = listing_body(static_cast<int>(state.range(0)), bare);
    reset_peak();
    for (auto _ : state) {
        auto listing = room::read_room_listing(200, body);
        benchmark::DoNotOptimize(listing);
    }
    state.counters["answer_MB"] = static_cast<double>(body.size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_ReadListing)
    ->Args({3000, 0})
    ->Args({100000, 0})
    // As many bare entries as fit under the 4 MiB cap.
    ->Args({1390000, 1})
    ->Unit(benchmark::kMillisecond);

// The whole main-thread path of one refresh: the local server's answer over
// loopback, reading it, and the room browser showing it (rows filled, laid
// out and painted), as a player on a 1280 x 720 window sees it.
void BM_RefreshShown(benchmark::State& state) {
    const QByteArray body = listing_body(static_cast<int>(state.range(0)), false);
    room::test::FakeHttpServer server;
    server.set_answer(200, body);
    auto client =
        room::ColyseusClient::make(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    if (!client) {
        state.SkipWithError("no client");
        return;
    }
    QTemporaryDir data_dir;
    settings::SettingsManager settings_store(data_dir.path());
    settings_store.set_player_nickname(QStringLiteral("小明"));
    room::RoomHolder holder;
    holder.client = *client;
    platform::FrameLoop frame_loop;
    screens::ScreenServices services{holder, frame_loop};
    services.settings = &settings_store;
    reset_peak();
    screens::RoomBrowser browser(services);
    browser.resize(1280, 720);
    browser.show();
    QElapsedTimer first;
    first.start();
    browser.enter();
    // The first listing makes the rows.
    while (browser.header_row() == nullptr) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    browser.repaint();
    state.counters["first_ms"] = static_cast<double>(first.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        browser.ui().RefreshBtn->click();
        while (!browser.ui().RefreshBtn->isEnabled()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QCoreApplication::sendPostedEvents();
        browser.repaint();
    }
    state.counters["rows"] = static_cast<double>(browser.room_rows().size());
    state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_RefreshShown)->Arg(12)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    app::apply_look(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
