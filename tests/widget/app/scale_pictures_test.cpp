// The match screen and the room browser at one interface scale (the
// QT_SCALE_FACTOR of the process, as the program sets it from its settings),
// in windows of 800x600, 1280x720 and 1920x1080 device pixels: pictures for
// build/pictures/, the map's share of the width, and no cut-off text where
// the window is at least its smallest size.
#include "layout_checks.h"
#include "screens/screen_fixture.h"

#include "app/look.h"
#include "app/main_window.h"
#include "app/match_screen.h"
#include "fake_room.h"
#include "map/game_map.h"
#include "panel/game_ui.h"
#include "placed_figures.h"
#include "platform/clock.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_state.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using GS = room::schemas::GameStateFields;
using screens_test::ScreenWorld;
using test_support::FakeRoom;

// Falls back to 1.0 when the variable is unset, is not a number, or is zero or negative, so
// callers can divide by the result.
double scale_factor() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

// Builds a room already in play, hosted by the player's own session. place_figures() comes last
// because it applies the patch that announces the phase set before it.
std::shared_ptr<FakeRoom> playing_room() {
    auto room = std::make_shared<FakeRoom>(QStringLiteral("session-me"));
    app_test::set_play_fields(*room);
    room->set_field(GS::roomDisplayName, FakeRoom::text(QStringLiteral("缩放测试")));
    room->set_field(GS::hostSessionId, FakeRoom::text(QStringLiteral("session-me")));
    room->add_seat(QStringLiteral("session-me"), QStringLiteral("小明"), false);
    // Only e2 stands near the player: it is 40 across and 20 up from "me", about 44.7 away, which
    // is inside the suspicion radius of 60 but beyond the bomb range of 40. The next nearest, e5,
    // is about 163 away.
    app_test::place_figures(*room,
                            {{"me", "3", 200, 180},
                             {"e2", "7", 240, 160},
                             {"e3", "12", 420, 240},
                             {"e4", "5", 520, 90},
                             {"e5", "21", 90, 300},
                             {"e6", "8", 330, 60}},
                            "me");
    return room;
}

TEST(ScalePictures, MatchAtEachWindowSize) {
    const double factor = scale_factor();
    // Goes into the picture names, so runs at different scales keep separate files: a factor of
    // 1.25 gives 125.
    const int percent = static_cast<int>(std::lround(factor * 100));
    ScreenWorld world;
    platform::ManualClock clock;
    app::apply_look(*qApp);
    app::MainWindow window(world.services(), app::MatchServices{clock});
    window.show();
    const QString dir = QStringLiteral(CLIENT_BINARY_DIR "/pictures");
    QDir().mkpath(dir);

    auto room = playing_room();
    // show_match() takes no room, so the room has to be in the holder before the call.
    world.holder.room = room;
    window.screens().show_match();
    ScreenWorld::settle();
    auto* screen = qobject_cast<app::MatchScreen*>(window.screens().current_screen());
    ASSERT_NE(screen, nullptr);
    // The patch sent by place_figures() came before this screen existed, so the entities are
    // announced once more now that it is open.
    room->apply({QStringLiteral("entities:change")});

    for (const QSize device : {QSize(800, 600), QSize(1280, 720), QSize(1920, 1080)}) {
        // Qt sizes windows in logical pixels, so the device size is divided by the factor:
        // 1280x720 at 1.5 becomes 853x480, with the fraction dropped.
        const QSize logical(static_cast<int>(device.width() / factor),
                            static_cast<int>(device.height() / factor));
        window.resize(logical);
        ScreenWorld::settle();
        QApplication::processEvents();
        // Thirty steps of a sixtieth make half a second of frame time at the new size before the
        // picture is taken.
        for (int frame = 0; frame < 30; ++frame) {
            world.frame_loop.advance(1.0 / 60.0);
        }
        const QString name = QStringLiteral("scale-%1-match-%2x%3")
                                 .arg(percent)
                                 .arg(device.width())
                                 .arg(device.height());
        const QImage picture = app_test::picture_of(window);
        EXPECT_TRUE(picture.save(QStringLiteral("%1/%2.png").arg(dir, name)));
        // What the panel leaves is counted as the map's width. It must be 60 % of the window, less
        // one pixel for rounding: at least 767 of 1280.
        const int map_width = window.width() - screen->game_ui().width();
        EXPECT_GE(map_width, 0.6 * window.width() - 1) << name.toStdString();
        // The map stays beside the panel, never under it.
        EXPECT_LE(screen->game_map().mapTo(screen, QPoint(screen->game_map().width(), 0)).x(),
                  screen->game_ui().mapTo(screen, QPoint(0, 0)).x())
            << name.toStdString();
        EXPECT_TRUE(app_test::texts_with_missing_glyphs(*screen).isEmpty()) << name.toStdString();
        // A large factor can ask for a very small window, such as 400x300 for 800x600 at 2, so
        // cut-off texts count only from the smallest supported size upwards.
        if (window.width() >= app::MainWindow::MIN_WIDTH &&
            window.height() >= app::MainWindow::MIN_HEIGHT) {
            const QStringList cut = app_test::cut_off_widgets(screen->game_ui());
            EXPECT_TRUE(cut.isEmpty())
                << name.toStdString() << ": " << cut.join(QStringLiteral("; ")).toStdString();
        }
        // The map and window widths here are logical pixels, while the picture reports its own
        // size; the percentage is the same in either unit.
        std::printf("%s: window %dx%d device pixels, map %d of %d (%.0f %%)\n",
                    qUtf8Printable(name), picture.width(), picture.height(), map_width,
                    window.width(), 100.0 * map_width / window.width());
    }
}

} // namespace
