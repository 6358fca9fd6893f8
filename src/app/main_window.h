#pragma once

#include "app/match_services.h"
#include "screens/screen_manager.h"

#include <QStackedWidget>

namespace app {

// The program's one window: it shows the current screen, starting with the
// title menu, and builds the match screen when a room has been joined.
class MainWindow final : public QStackedWidget {
    Q_OBJECT
public:
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;
    static constexpr int MIN_WIDTH = 960;
    static constexpr int MIN_HEIGHT = 540;

    MainWindow(const screens::ScreenServices& services, MatchServices match,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    [[nodiscard]] screens::ScreenManager& screens() { return _screens; }
    // Whether the screen shown is a match in its playing phase, where the
    // controller's buttons belong to the game rather than to the menus.
    [[nodiscard]] bool is_match_in_play() const;

protected:
    // During a running match the match screen asks first; the window closes
    // once the player confirms.
    void closeEvent(QCloseEvent* event) override;

private:
    MatchServices _match;
    bool _close_confirmed = false;
    screens::ScreenManager _screens;
};

} // namespace app
