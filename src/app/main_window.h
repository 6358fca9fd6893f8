#pragma once

#include "app/match_services.h"
#include "screens/display_control.h"
#include "screens/screen_manager.h"

#include <QStackedWidget>

namespace settings {
class SettingsManager;
}

namespace app {

// The program's one window: it shows the current screen, starting with the
// title menu, and builds the match screen when a room has been joined.
class MainWindow final : public QStackedWidget, public screens::DisplayControl {
    Q_OBJECT
public:
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;
    // The smallest window, unless the screen is smaller still (a large
    // interface scale on a small screen): then the screen's free area.
    static constexpr int MIN_WIDTH = 800;
    static constexpr int MIN_HEIGHT = 540;
    // Never smaller than this, whatever the screen: the map at its smallest
    // (280) keeps 60 % of the width beside the side panel, and the panel's
    // column fits.
    static constexpr int FLOOR_WIDTH = 480;
    static constexpr int FLOOR_HEIGHT = 400;

    MainWindow(const screens::ScreenServices& services, MatchServices match,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    [[nodiscard]] screens::ScreenManager& screens() { return _screens; }

    [[nodiscard]] bool is_fullscreen() const override;
    // F11 switches it too.
    void set_fullscreen(bool fullscreen) override;
    // Size, place, maximised and full-screen state as the settings keep
    // them; a place on a screen that is gone is moved onto one that exists.
    void restore_from(const settings::SettingsManager& settings);
    void remember_in(settings::SettingsManager& settings) const;
    // Whether the screen shown is a match in its playing phase, where the
    // controller's buttons belong to the game rather than to the menus.
    [[nodiscard]] bool is_match_in_play() const;

protected:
    // During a running match the match screen asks first; the window closes
    // once the player confirms.
    void closeEvent(QCloseEvent* event) override;

private:
    void _fit_minimum_to_screen();

    MatchServices _match;
    bool _close_confirmed = false;
    screens::ScreenManager _screens;
};

} // namespace app
