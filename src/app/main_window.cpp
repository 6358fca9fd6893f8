#include "app/main_window.h"

#include "app/match_screen.h"
#include "match/match_controller.h"

#include <QCloseEvent>

namespace app {

MainWindow::MainWindow(const screens::ScreenServices& services, MatchServices match,
                       QWidget* parent)
    : QStackedWidget(parent), _match(match), _screens(*this, services) {
    setWindowTitle(QStringLiteral("谁是真人"));
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    _screens.set_match_screen_factory([this](screens::ScreenManager& manager) {
        const screens::ScreenServices& s = manager.services();
        auto* screen = new MatchScreen(s.holder, s.settings, s.rejoin_ticket, s.frame_loop, _match);
        connect(screen, &MatchScreen::exit_to_room_browser_requested, &manager,
                &screens::ScreenManager::show_room_browser);
        // The reason reaches the title menu that the exit below opens.
        connect(screen, &MatchScreen::membership_lost, &manager, [&manager](const QString& reason) {
            manager.set_title_notice(QStringLiteral("已退出房间：%1").arg(reason));
        });
        connect(screen, &MatchScreen::exit_to_title_requested, &manager,
                &screens::ScreenManager::show_title);
        connect(screen, &MatchScreen::close_confirmed, this, [this] {
            _close_confirmed = true;
            close();
        });
        return screen;
    });
    _screens.show_title();
}

MainWindow::~MainWindow() = default;

bool MainWindow::is_match_in_play() const {
    auto* match = qobject_cast<MatchScreen*>(currentWidget());
    // While the leave question shows, the pad answers it like a menu.
    return match != nullptr && match->controller().current_phase() == QLatin1String("playing") &&
           !match->leave_confirmation().is_asking();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    auto* match = qobject_cast<MatchScreen*>(_screens.current_screen());
    if (!_close_confirmed && match != nullptr && match->ask_before_closing()) {
        event->ignore();
        return;
    }
    QStackedWidget::closeEvent(event);
}

} // namespace app
