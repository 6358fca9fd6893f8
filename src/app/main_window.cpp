/*
 * Hosts the screens in one stacked window and decides when that window may close. The constructor
 * passes itself to the screen manager as display control, registers the factory that builds and
 * wires match screens, and then shows the title. A close that would forfeit a match is refused at
 * first; the match screen asks, and its close_confirmed signal sets a flag and closes again.
 * restore_from() and remember_in() carry geometry and full-screen state between settings and
 * window.
 */
#include "app/main_window.h"

#include "app/leave_confirmation.h"
#include "app/match_screen.h"
#include "match/match_controller.h"
#include "settings/settings_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

#include <QCloseEvent>

namespace app {

namespace {

// The services with this window as the screens' display control.
screens::ScreenServices with_display(screens::ScreenServices services,
                                     screens::DisplayControl* display) {
    services.display = display;
    return services;
}

} // namespace

MainWindow::MainWindow(const screens::ScreenServices& services, MatchServices match,
                       QWidget* parent)
    : QStackedWidget(parent), _match(match), _screens(*this, with_display(services, this)) {
    setWindowTitle(QStringLiteral("谁是真人"));
    _fit_minimum_to_screen();
    // This size stands when the settings hold no geometry, as restore_from() then leaves it alone.
    resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    // F11 is kept from the key bindings for this.
    auto* toggle = new QShortcut(QKeySequence(Qt::Key_F11), this);
    toggle->setContext(Qt::ApplicationShortcut);
    connect(toggle, &QShortcut::activated, this, [this] { set_fullscreen(!is_fullscreen()); });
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
            // Set before close(), because closeEvent() runs inside that call and would otherwise
            // ask again.
            _close_confirmed = true;
            close();
        });
        return screen;
    });
    _screens.show_title();
}

MainWindow::~MainWindow() = default;

void MainWindow::_fit_minimum_to_screen() {
    QSize minimum(MIN_WIDTH, MIN_HEIGHT);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        minimum = minimum.boundedTo(screen->availableGeometry().size());
    }
    // The floor is applied last, so it wins over the screen: with a free area of 700x380, 800x540
    // becomes 700x380 and then 700x400.
    minimum = minimum.expandedTo(QSize(FLOOR_WIDTH, FLOOR_HEIGHT));
    setMinimumSize(minimum);
}

bool MainWindow::is_fullscreen() const {
    return isFullScreen();
}

void MainWindow::set_fullscreen(bool fullscreen) {
    // A repeated request is dropped, since showNormal() on a window that is merely maximised would
    // undo that too.
    if (fullscreen == isFullScreen()) {
        return;
    }
    if (fullscreen) {
        showFullScreen();
    } else {
        showNormal();
    }
}

void MainWindow::restore_from(const settings::SettingsManager& settings) {
    // Qt moves a saved place that lies on no screen any more onto one.
    const QByteArray geometry = settings.get_window_geometry();
    if (!geometry.isEmpty()) {
        static_cast<void>(restoreGeometry(geometry));
    }
    if (settings.get_fullscreen()) {
        // Setting the state bit, unlike showFullScreen(), does not show the window yet, and the OR
        // keeps a restored maximised state.
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
}

void MainWindow::remember_in(settings::SettingsManager& settings) const {
    settings.set_window_geometry(saveGeometry());
    settings.set_fullscreen(isFullScreen());
}

bool MainWindow::is_match_in_play() const {
    auto* match = qobject_cast<MatchScreen*>(currentWidget());
    // While the leave question shows, the pad answers it like a menu.
    return match != nullptr && match->controller().current_phase() == match::RoomPhase::Playing &&
           !match->leave_confirmation().is_asking();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    auto* match = qobject_cast<MatchScreen*>(_screens.current_screen());
    // The flag is tested first because ask_before_closing() puts the question up as a side effect,
    // which must not happen once the player has confirmed.
    if (!_close_confirmed && match != nullptr && match->ask_before_closing()) {
        event->ignore();
        return;
    }
    QStackedWidget::closeEvent(event);
}

} // namespace app
