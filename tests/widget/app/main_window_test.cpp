/*
 * Runs a real main window on the fixture's settings and checks full screen, the remembered size,
 * the smallest size and the settings screen. Tests get their windows from open_window(), which
 * restores them from those settings, so a window opened later in a test sees what an earlier one
 * stored. Where a value has to outlive the program, the test reads the data directory again by
 * another route than the fixture's own settings object.
 */
#include "app/main_window.h"
#include "platform/clock.h"
#include "screens/settings_screen.h"
#include "ui_settings.h"

#include "screens/screen_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using screens_test::ScreenWorld;

class MainWindowTest : public testing::Test {
protected:
    // Restores before showing, so the window first appears in its stored state. It is made active
    // because Qt fires window shortcuts such as F11 only in the active window.
    [[nodiscard]] std::unique_ptr<app::MainWindow> open_window() {
        auto window =
            std::make_unique<app::MainWindow>(world.services(), app::MatchServices{clock});
        window->restore_from(*world.settings);
        window->show();
        QApplication::setActiveWindow(window.get());
        ScreenWorld::settle();
        return window;
    }

    ScreenWorld world;
    platform::ManualClock clock;
};

TEST_F(MainWindowTest, F11SwitchesFullScreenBackAndForth) {
    auto window = open_window();
    ASSERT_FALSE(window->is_fullscreen());
    // Shortcuts go through the application's shortcut map, as a real key does.
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_TRUE(window->is_fullscreen());
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_FALSE(window->is_fullscreen());
}

// What the window was at exit is what it is at the next start.
TEST_F(MainWindowTest, SizeAndFullScreenAreKeptForTheNextStart) {
    {
        auto window = open_window();
        window->resize(1000, 640);
        ScreenWorld::settle();
        window->remember_in(*world.settings);
        ASSERT_EQ(world.settings->save(), 0);
    }
    {
        auto window = open_window();
        // The first window was destroyed with its block, so the size can only have come through
        // the settings.
        EXPECT_EQ(window->size(), QSize(1000, 640));
        window->set_fullscreen(true);
        window->remember_in(*world.settings);
        ASSERT_EQ(world.settings->save(), 0);
    }
    // A second manager on the same directory sees what save() wrote, not what world.settings holds
    // in memory.
    settings::SettingsManager next_start(world.data_dir.path());
    EXPECT_TRUE(next_start.get_fullscreen());
    auto window = open_window();
    EXPECT_TRUE(window->is_fullscreen());
}

TEST_F(MainWindowTest, TheSmallestWindowFitsTheScreenDownToItsFloor) {
    auto window = open_window();
    const QSize free_area = window->screen()->availableGeometry().size();
    // A screen wider than MIN_WIDTH gives MIN_WIDTH, one narrower than FLOOR_WIDTH gives
    // FLOOR_WIDTH, and one in between gives its own free width.
    EXPECT_EQ(window->minimumWidth(), std::clamp(free_area.width(), app::MainWindow::FLOOR_WIDTH,
                                                 app::MainWindow::MIN_WIDTH));
    EXPECT_EQ(window->minimumHeight(), std::clamp(free_area.height(), app::MainWindow::FLOOR_HEIGHT,
                                                  app::MainWindow::MIN_HEIGHT));
}

// The switch acts at once, cancel puts the window back, and confirm stores
// the scale for the next start.
TEST_F(MainWindowTest, SettingsSwitchFullScreenAtOnceAndStoreTheScale) {
    auto window = open_window();
    window->screens().show_settings();
    ScreenWorld::settle();
    auto* settings_screen =
        qobject_cast<screens::SettingsScreen*>(window->screens().current_screen());
    ASSERT_NE(settings_screen, nullptr);
    QCheckBox* fullscreen = settings_screen->ui().FullscreenCheck;
    EXPECT_FALSE(fullscreen->isChecked());
    fullscreen->click();
    EXPECT_TRUE(window->is_fullscreen());
    settings_screen->ui().CancelBtn->click();
    ScreenWorld::settle();
    EXPECT_FALSE(window->is_fullscreen());

    window->screens().show_settings();
    ScreenWorld::settle();
    // Fetched anew, since cancel left the settings screen that the old pointer named.
    settings_screen = qobject_cast<screens::SettingsScreen*>(window->screens().current_screen());
    ASSERT_NE(settings_screen, nullptr);
    QComboBox* scale = settings_screen->ui().InterfaceScaleCombo;
    ASSERT_EQ(scale->count(), 4);
    EXPECT_EQ(scale->currentText(), QStringLiteral("100%"));
    // Chosen by its data value, so the order of the entries does not matter.
    scale->setCurrentIndex(scale->findData(150));
    settings_screen->ui().FullscreenCheck->click();
    settings_screen->ui().ColourVisionCheck->click();
    settings_screen->ui().ConfirmBtn->click();
    EXPECT_TRUE(window->is_fullscreen());
    // Read from the directory, so these checks fail if confirm changed the settings only in
    // memory.
    EXPECT_EQ(settings::SettingsManager::read_interface_scale(world.data_dir.path()), 150);
    EXPECT_TRUE(settings::SettingsManager(world.data_dir.path()).get_fullscreen());
    EXPECT_EQ(settings::SettingsManager(world.data_dir.path()).get_colour_vision(),
              QStringLiteral("red_green"));
}

} // namespace
