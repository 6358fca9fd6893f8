// One second of a flood from a misbehaving server, through the match
// controller into the real map and side panel, with the frame loop stepped
// at 60 frames a second and the window painted as the event loop would:
//   kill_lines          2,000 patches, each adding a kill line to a list that
//                       the server keeps at its newest 20 lines
//   kill_lines_growing  the same, with a list that is never trimmed
//   defuse_blocked      2,000 "defuse_blocked" messages beside the server's
//                       20 patches a second
//   figures             five patches of a state with 3,000 moving figures
//   figures_at_cap      the same with 256 figures, the most the screen takes
//   calm                no flood: the server's 20 patches a second, the
//                       baseline of the frames and paints themselves
// Prints the main-thread time of the whole second, its longest single step,
// and the process's peak resident memory before and after. Nothing is
// asserted: a busy machine changes the times.
#include "map/game_map.h"
#include "match/match_controller.h"
#include "panel/game_ui.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"
#include "room/room_holder.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_state.h"

#include "fake_room.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

#include <sys/resource.h>

namespace {

using GS = room::schemas::GameStateFields;
using EF = room::schemas::GameStateEntityFields;
using test_support::FakeRoom;

constexpr int EVENTS_PER_SECOND = 2'000;
constexpr int FRAMES_PER_SECOND = 60;

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The match screen without the screen manager: both panels in one window,
// the controller on an in-memory room in play.
struct Screen {
    Screen() {
        window.resize(1280, 720);
        auto* layout = new QHBoxLayout(&window);
        map = new map::GameMap(loop, clock, random, &window);
        ui = new panel::GameUI(loop, &window);
        layout->addWidget(map, 3);
        layout->addWidget(ui, 1);
        window.show();

        room->set_field(GS::phase, FakeRoom::text(QStringLiteral("playing")));
        room->set_field(GS::countdownRemainingSec, FakeRoom::number(0));
        room->set_field(GS::serverTimeMs, FakeRoom::number(0));
        add_figures(8);
        holder.room = room;
        controller = std::make_unique<match::MatchController>(holder, nullptr, nullptr, loop, clock,
                                                              *map, *ui);
        QObject::connect(controller.get(), &match::MatchController::exit_to_title_requested,
                         [this] { ended = true; });
        controller->start();
        room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), "e0"}});
        frame();
    }

    void add_figures(int count) {
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("e%1").arg(i);
            room->set_entity_field(id, EF::publicNumber, FakeRoom::text(QString::number(i + 1)));
            room->set_entity_field(id, EF::x, FakeRoom::number(20 + (i * 37) % 600));
            room->set_entity_field(id, EF::y, FakeRoom::number(20 + (i * 53) % 320));
        }
    }

    // One frame of 1/60 s: the frame loop, then what the event loop does
    // until the next frame (layouts, paints).
    void frame() {
        clock.set_ms(clock.monotonic_ms() + 1000 / FRAMES_PER_SECOND);
        loop.advance(1.0 / FRAMES_PER_SECOND);
        QCoreApplication::processEvents();
    }

    // Runs one step and keeps the longest.
    void timed(const std::function<void()>& step) {
        const double start = thread_cpu_ms();
        step();
        longest_ms = std::max(longest_ms, thread_cpu_ms() - start);
    }

    QWidget window;
    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random{7};
    map::GameMap* map = nullptr;
    panel::GameUI* ui = nullptr;
    std::shared_ptr<FakeRoom> room = std::make_shared<FakeRoom>();
    room::RoomHolder holder;
    std::unique_ptr<match::MatchController> controller;
    double longest_ms = 0.0;
    bool ended = false;
};

QString kill_line(int i) {
    return QStringLiteral("#%1 的炸弹爆炸，被炸的#%2是机器人，#%1 因为试图谋杀机器人被处罚")
        .arg(i % 97)
        .arg(i);
}

// The events of one second, spread over its frames.
void run_second(Screen& screen, const std::function<void(int)>& event) {
    int done = 0;
    for (int f = 0; f < FRAMES_PER_SECOND && !screen.ended; ++f) {
        const int until = (f + 1) * EVENTS_PER_SECOND / FRAMES_PER_SECOND;
        for (; done < until && !screen.ended; ++done) {
            // The event loop runs between two server frames as well: what
            // a frame posted (layouts, repaints) is handled before the next.
            screen.timed([&] {
                event(done);
                QCoreApplication::processEvents();
            });
        }
        screen.timed([&] { screen.frame(); });
    }
}

void flood_kill_lines(Screen& screen, bool trimmed) {
    // Edited in place: the in-memory room keeps every list it ever made.
    screen.room->set_kill_feed({});
    run_second(screen, [&](int i) {
        room::StateList& lines = screen.room->list_at(GS::killFeed);
        if (trimmed && lines.size() >= 20) {
            lines.items().erase(lines.items().begin());
        }
        screen.room->add_kill_line(kill_line(i));
        screen.room->set_field(GS::serverTimeMs, FakeRoom::number(i));
        screen.room->apply(
            {QStringLiteral("killFeed:add"), QStringLiteral("serverTimeMs:replace")});
    });
}

void flood_defuse_blocked(Screen& screen) {
    run_second(screen, [&](int i) {
        screen.room->deliver(
            QStringLiteral("defuse_blocked"),
            QVariantMap{{QStringLiteral("message"),
                         QStringLiteral("炸弹还没有暴露，现在不能拆（第%1次）").arg(i)}});
        // The server's own 20 patches a second.
        if (i % (EVENTS_PER_SECOND / 20) == 0) {
            screen.room->set_field(GS::serverTimeMs, FakeRoom::number(i));
            screen.room->apply({QStringLiteral("serverTimeMs:replace")});
        }
    });
}

void calm_second(Screen& screen) {
    for (int f = 0; f < FRAMES_PER_SECOND; ++f) {
        if (f % 3 == 0) {
            screen.timed([&] {
                screen.room->set_field(GS::serverTimeMs, FakeRoom::number(f * 50));
                screen.room->apply({QStringLiteral("serverTimeMs:replace")});
            });
        }
        screen.timed([&] { screen.frame(); });
    }
}

void flood_figures(Screen& screen, int count) {
    screen.add_figures(count);
    for (int patch = 0; patch < 5 && !screen.ended; ++patch) {
        screen.timed([&] {
            for (int i = 0; i < count; ++i) {
                screen.room->set_entity_field(QStringLiteral("e%1").arg(i), EF::x,
                                              FakeRoom::number(20 + (i * 37 + patch * 5) % 600));
            }
            screen.room->set_field(GS::serverTimeMs, FakeRoom::number(patch * 50));
            screen.room->apply(
                {QStringLiteral("entities:change"), QStringLiteral("serverTimeMs:replace")});
            QCoreApplication::processEvents();
        });
        for (int f = 0; f < 3 && !screen.ended; ++f) {
            screen.timed([&] { screen.frame(); });
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* flood = argc > 1 ? argv[1] : "kill_lines";
    Screen screen;
    const double rss_before = peak_rss_mb();
    const double start = thread_cpu_ms();
    if (std::strcmp(flood, "kill_lines") == 0) {
        flood_kill_lines(screen, true);
    } else if (std::strcmp(flood, "kill_lines_growing") == 0) {
        flood_kill_lines(screen, false);
    } else if (std::strcmp(flood, "defuse_blocked") == 0) {
        flood_defuse_blocked(screen);
    } else if (std::strcmp(flood, "calm") == 0) {
        calm_second(screen);
    } else if (std::strcmp(flood, "figures") == 0) {
        flood_figures(screen, 3'000);
    } else if (std::strcmp(flood, "figures_at_cap") == 0) {
        flood_figures(screen, 256);
    } else {
        std::fprintf(stderr, "unknown flood %s\n", flood);
        return 2;
    }
    const double total_ms = thread_cpu_ms() - start;
    std::printf("[flood_bench] %s: main thread %.1f ms for one second of flood, longest step "
                "%.1f ms, peak memory %.1f MB -> %.1f MB%s\n",
                flood, total_ms, screen.longest_ms, rss_before, peak_rss_mb(),
                screen.ended ? ", the room ended" : "");
    return 0;
}
