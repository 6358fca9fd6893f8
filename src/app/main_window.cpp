#include "app/main_window.h"

namespace app {

MainWindow::MainWindow(const screens::ScreenServices& services, MatchServices match,
                       QWidget* parent)
    : QStackedWidget(parent), _match(match), _screens(*this, services) {
    setWindowTitle(QStringLiteral("谁是真人"));
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    _screens.show_title();
}

MainWindow::~MainWindow() = default;

} // namespace app
