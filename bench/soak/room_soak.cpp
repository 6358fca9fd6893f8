// Headless clients in one room of the development server for a given time:
// the real room service and match controller (counting views), robots
// walking at 20 patches a second, and one forced connection drop per client
// per drop period, spread evenly. Prints the errors raised, the reconnections
// that failed, the patches seen and the process's resident memory over time.
// Exit status 1 when any client met an error or failed to reconnect.
#include "match/match_controller.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "room/colyseus/colyseus_client.h"
#include "room/colyseus/colyseus_room.h"
#include "room/room_holder.h"
#include "room/schemas/game_schemas.h"
#include "settings/settings_manager.h"

#include "../match/counting_views.h"
#include "dev_server.h"
#include "event_wait.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using test_support::wait_until;

// One simulated player. The controller is given the settings, holder, map and ui, so it is
// declared after them and destroyed before them. Objects are held by unique_ptr in main because
// signal handlers keep a plain pointer to them, which must stay valid while the vector grows.
struct SoakClient {
    QTemporaryDir data_dir;
    std::unique_ptr<settings::SettingsManager> settings;
    room::RoomHolder holder;
    // Views that keep only the last records, as the real panels do: a view
    // that recorded every call would measure itself, not the client.
    match_bench::CountingGameMap map;
    match_bench::CountingGameUi ui;
    std::unique_ptr<match::MatchController> controller;
    std::shared_ptr<room::Room> room;
    // Taken once at the join and sent with each drop request to name the connection to cut.
    QString session_id;
    // Raised by the handlers in main: errors by error_raised, reconnects by reconnected, states by
    // state_changed, and failed when the controller asks to go back to the title. drops counts
    // only requests the server answered.
    int errors = 0;
    int drops = 0;
    int reconnects = 0;
    int failed = 0;
    qint64 states = 0;
};

// Current resident memory rather than the peak, so that it can fall as well as rise. A line such
// as "VmRSS:   51200 kB" loses its six-character label and the blanks, and the part before the
// next space gives 51200. Returns -1 when the value can't be read.
long resident_kb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// Flushes each line, so that progress shows at once even when the output goes to a pipe or a file.
void say(const QString& line) {
    std::printf("[Soak] %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("how long"), QStringLiteral("s"),
                      QStringLiteral("600")});
    parser.addOption({QStringLiteral("clients"), QStringLiteral("clients"), QStringLiteral("n"),
                      QStringLiteral("8")});
    parser.addOption({QStringLiteral("bots"), QStringLiteral("robots"), QStringLiteral("n"),
                      QStringLiteral("8")});
    parser.addOption({QStringLiteral("drop-period"),
                      QStringLiteral("seconds between two drops of the same client"),
                      QStringLiteral("s"), QStringLiteral("60")});
    parser.process(app);
    // toInt gives 0 for text that isn't a number, and the lower bounds then lift it to a usable
    // value: "--seconds abc" runs for 5 seconds. The bounds also keep client_count above zero,
    // which the divisions and remainders below rely on.
    const int seconds = std::max(5, parser.value(QStringLiteral("seconds")).toInt());
    const int client_count = std::clamp(parser.value(QStringLiteral("clients")).toInt(), 1, 8);
    const int bot_count = std::clamp(parser.value(QStringLiteral("bots")).toInt(), 1, 8);
    const int drop_period_ms =
        std::max(6, parser.value(QStringLiteral("drop-period")).toInt()) * 1000;

    // Declared before the clients, so the server outlives them when main returns. Failures during
    // the set-up exit with 2, which keeps them apart from a soak that ran and found errors, which
    // exits with 1.
    test_support::DevServer server;
    if (const auto started = server.start(); !started) {
        say(QStringLiteral("server did not start: ") + started.error());
        return 2;
    }
    // The loop and the clock are handed to every controller and so must outlive the clients
    // declared after them.
    platform::FrameLoop loop;
    platform::SystemClock clock;
    std::vector<std::unique_ptr<SoakClient>> clients;
    QString room_id;
    for (int i = 0; i < client_count; ++i) {
        auto client = std::make_unique<SoakClient>();
        // Each client has its own temporary folder, so the clients don't share one settings store.
        client->settings = std::make_unique<settings::SettingsManager>(client->data_dir.path());
        client->settings->set_player_nickname(QStringLiteral("浸泡%1").arg(i + 1));
        auto made = room::ColyseusClient::make(server.endpoint_url());
        if (!made) {
            say(QStringLiteral("no client: ") + room::log_text(made.error()));
            return 2;
        }
        client->holder.client = *made;
        const QVariantMap options{{"mode", "custom"},
                                  {"roomName", QStringLiteral("浸泡测试")},
                                  {"maxClients", client_count < 2 ? 2 : client_count},
                                  {"botCount", bot_count},
                                  {"player_id", client->settings->get_player_id()}};
        // The first client creates the room, and the others join it by the id stored at the end of
        // the first pass. The joins run one after another, because each pass waits for its result
        // before the next begins.
        std::unique_ptr<room::PendingResult> joined(
            i == 0 ? client->holder.client->create_room(room::schemas::game_state_type(),
                                                        QStringLiteral("game"), options)
                   : client->holder.client->join_by_id(room::schemas::game_state_type(), room_id,
                                                       options));
        if (!wait_until([&] { return joined->is_done(); }, 20'000) ||
            joined->state() != room::PendingResult::State::Success) {
            say(QStringLiteral("join %1 failed: %2").arg(i).arg(room::log_text(joined->error())));
            return 2;
        }
        client->room = joined->joined_room();
        client->holder.room = client->room;
        client->session_id = client->room->session_id();
        room_id = client->room->room_id();
        // The handlers are connected before the controller starts, so nothing it sets off is
        // missed. Signals sent before this point, during the join, aren't counted.
        SoakClient* c = client.get();
        QObject::connect(
            client->room.get(), &room::Room::error_raised, [c, i](const room::RoomError& error) {
                ++c->errors;
                say(QStringLiteral("client %1 error: %2").arg(i).arg(room::log_text(error)));
            });
        QObject::connect(client->room.get(), &room::Room::reconnected, [c] { ++c->reconnects; });
        QObject::connect(client->room.get(), &room::Room::state_changed, [c] { ++c->states; });
        client->controller = std::make_unique<match::MatchController>(
            client->holder, client->settings.get(), nullptr, loop, clock, client->map, client->ui);
        QObject::connect(client->controller.get(), &match::MatchController::exit_to_title_requested,
                         [c, i] {
                             ++c->failed;
                             say(QStringLiteral("client %1 lost its membership").arg(i));
                         });
        client->controller->start();
        clients.push_back(std::move(client));
    }
    const QString path = QStringLiteral("/__test/rooms/") + room_id;
    // Sends a control request for this room and tells whether the server accepted it; a failure is
    // logged here, so callers only need to decide whether to go on.
    const auto post = [&](const QString& what, const QJsonObject& body) {
        const auto answer = server.post_json(path + what, body);
        if (!answer) {
            say(QStringLiteral("control %1 failed: %2").arg(what, answer.error()));
        }
        return answer.has_value();
    };
    // Robots walk all the time; the oath call and the hazard wait, so that
    // every figure stays on the map for the whole run.
    if (!post(QStringLiteral("/start"), {{"countdownSec", 0}}) ||
        !post(QStringLiteral("/oath"), {{"phase", "idle"}, {"remainingSec", 3600}}) ||
        !post(QStringLiteral("/hazard"), {{"phase", "calm"}, {"remainingSec", 3600}})) {
        return 2;
    }

    // Stands in for the screen's frames: each tick passes on the time that really went by, not a
    // fixed 16 ms. A tick that comes 40 ms after the last one advances the loop by 0.04 s, so a
    // busy event loop doesn't slow the controllers' time.
    QTimer frames;
    QElapsedTimer frame_clock;
    frame_clock.start();
    QObject::connect(&frames, &QTimer::timeout, [&] {
        const double delta = static_cast<double>(frame_clock.restart()) / 1000.0;
        loop.advance(delta);
    });
    frames.start(16);

    // One drop every drop period / clients, client after client; each client
    // also changes its walking direction now and then, as a player would.
    int next_drop = 0;
    QTimer drops;
    QObject::connect(&drops, &QTimer::timeout, [&] {
        SoakClient& c = *clients[static_cast<std::size_t>(next_drop)];
        // Moves on before the check, so a client that is without a room loses its turn instead of
        // holding up the rest. With 8 clients and a period of 60 s a drop falls every 7.5 s, and
        // each client's turn comes round once a minute.
        next_drop = (next_drop + 1) % client_count;
        if (c.holder.has_room() && post(QStringLiteral("/drop"), {{"sessionId", c.session_id}})) {
            ++c.drops;
        }
    });
    // The first drop waits until every client has been in the room for the
    // time a membership must last before it is won back.
    QTimer::singleShot(
        room::ReconnectPolicy::MIN_UPTIME_MS, &drops,
        [&drops, drop_period_ms, client_count] { drops.start(drop_period_ms / client_count); });
    // The directions run from 0 to 8. On turn 2 client 0 sends 2 and client 7 sends (2 + 7) % 9 =
    // 0; with at most 8 clients, no two send the same one in a turn.
    int turn = 0;
    QTimer moves;
    QObject::connect(&moves, &QTimer::timeout, [&] {
        ++turn;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (clients[i]->holder.has_room()) {
                clients[i]->holder.room->send(
                    QStringLiteral("move"),
                    {{QStringLiteral("dir"), static_cast<int>((turn + i) % 9)}});
            }
        }
    });
    moves.start(2000);

    QElapsedTimer run;
    run.start();
    // Taken after all clients have joined, so the cost of setting them up is in the starting
    // figure and later growth stands out.
    const long rss_start = resident_kb();
    say(QStringLiteral("start: %1 clients, %2 robots, %3 s, rss %4 kB")
            .arg(client_count)
            .arg(bot_count)
            .arg(seconds)
            .arg(rss_start));
    // Marks in seconds of the run; those beyond its length aren't reached, so a run of 120 s can
    // print only the first.
    std::vector<int> marks{60, 300, 600};
    std::vector<std::pair<int, long>> samples;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const int at = static_cast<int>(run.elapsed() / 1000);
        for (int mark : marks) {
            if (at == mark) {
                samples.emplace_back(mark, resident_kb());
                say(QStringLiteral("t=%1 s rss %2 kB").arg(mark).arg(samples.back().second));
            }
        }
    });
    sampler.start(1000);
    // The timers above fire while this wait handles events. Its own limit is 5 s longer than the
    // run, so that the elapsed time normally ends it.
    wait_until([&] { return run.elapsed() >= static_cast<qint64>(seconds) * 1000; },
               seconds * 1000 + 5000);
    frames.stop();
    drops.stop();
    moves.stop();
    sampler.stop();

    int errors = 0;
    int failed = 0;
    // The exit status allows one open reconnection per client: with 8 clients and 80 drops, 72
    // reconnections pass and 71 fail.
    int dropped = 0;
    int reconnected = 0;
    qint64 states = 0;
    for (const auto& c : clients) {
        errors += c->errors;
        failed += c->failed;
        dropped += c->drops;
        reconnected += c->reconnects;
        states += c->states;
    }
    // Read while the clients are still alive, so it compares with the starting figure. In the line
    // below, 96,000 state changes for 8 clients over 600 s come out as 20.0 per client per second.
    const long rss_end = resident_kb();
    say(QStringLiteral("end after %1 s: drops %2, reconnected %3, failed reconnects %4, errors %5, "
                       "state updates per client per second %6, rss %7 kB (start %8 kB)")
            .arg(run.elapsed() / 1000)
            .arg(dropped)
            .arg(reconnected)
            .arg(failed)
            .arg(errors)
            .arg(static_cast<double>(states) / client_count /
                     (static_cast<double>(run.elapsed()) / 1000.0),
                 0, 'f', 1)
            .arg(rss_end)
            .arg(rss_start));
    // Drops still being won back at the end are not failures.
    return errors == 0 && failed == 0 && reconnected + client_count >= dropped ? 0 : 1;
}
