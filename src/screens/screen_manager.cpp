/*
 * Builds a fresh screen for every change, wires its signals to the next show function and hands it
 * to _show, which swaps it in and releases the one before. Signals are connected before _show
 * because the entry steps run there may already emit them. What has to outlast a screen, namely
 * the title notice and the wish to rejoin, is held in the manager and used up by the screen it is
 * meant for.
 */
#include "screens/screen_manager.h"

#include "screens/about_screen.h"
#include "screens/connecting_screen.h"
#include "screens/guide_screen.h"
#include "screens/room_browser.h"
#include "screens/settings_screen.h"
#include "screens/title_screen.h"
#include "settings/key_bind_manager.h"

#include <QStackedWidget>

#include <utility>

namespace screens {

ScreenManager::ScreenManager(QStackedWidget& host, ScreenServices services, QObject* parent)
    : QObject(parent), _host(host), _services(std::move(services)) {}

ScreenManager::~ScreenManager() {
    // The pointer is null when no screen was shown or the host has already deleted it. Otherwise
    // the host must still exist, since _release takes the screen out of it.
    if (_current != nullptr) {
        _release(_current);
    }
}

void ScreenManager::show_title() {
    auto* screen = new TitleScreen();
    screen->set_notice(std::exchange(_title_notice, QString()));
    // Returning to the title drops a rejoin that was pressed but never reached the room browser,
    // so entering the lobby afterwards does not rejoin by surprise.
    _rejoin_on_entry = false;
    if (_services.rejoin_ticket != nullptr) {
        screen->offer_rejoin(*_services.rejoin_ticket, _services.frame_loop);
    }
    // The room browser that follows the connection goes straight back in.
    connect(screen, &TitleScreen::rejoin_pressed, this, [this] {
        _rejoin_on_entry = true;
        show_connecting();
    });
    connect(screen, &TitleScreen::enter_lobby_pressed, this, &ScreenManager::show_connecting);
    connect(screen, &TitleScreen::guide_pressed, this, &ScreenManager::show_guide);
    connect(screen, &TitleScreen::settings_pressed, this, &ScreenManager::show_settings);
    connect(screen, &TitleScreen::about_pressed, this, &ScreenManager::show_about);
    _show(ScreenKind::title, screen);
}

void ScreenManager::show_connecting() {
    auto* screen =
        new ConnectingScreen(_services.holder, _services.server_url, _services.make_client);
    connect(screen, &ConnectingScreen::connected, this, &ScreenManager::show_room_browser);
    connect(screen, &ConnectingScreen::back_pressed, this, &ScreenManager::show_title);
    _show(ScreenKind::connecting, screen);
}

void ScreenManager::show_room_browser() {
    auto* screen = new RoomBrowser(_services);
    // Cleared as it is read, so coming back to the browser from a match does not rejoin a second
    // time.
    if (std::exchange(_rejoin_on_entry, false)) {
        screen->rejoin_on_entry();
    }
    connect(screen, &RoomBrowser::room_joined, this, &ScreenManager::show_match);
    connect(screen, &RoomBrowser::back_pressed, this, &ScreenManager::show_title);
    _show(ScreenKind::room_browser, screen);
}

void ScreenManager::show_settings() {
    auto* screen =
        new SettingsScreen(_services.settings, _services.action_map, _services.key_binds);
    screen->set_mix_control(_services.mix);
    screen->set_pad_source(_services.pad);
    screen->set_display(_services.display);
    // The title menu that follows says when the settings could not be saved.
    connect(screen, &SettingsScreen::save_failed, this, &ScreenManager::set_title_notice);
    connect(screen, &SettingsScreen::finished, this, &ScreenManager::show_title);
    _show(ScreenKind::settings, screen);
}

void ScreenManager::show_guide() {
    auto* screen = new GuideScreen(_services.action_map);
    screen->set_pad(_services.pad, _services.key_binds != nullptr
                                       ? &_services.key_binds->pad_bindings()
                                       : nullptr);
    connect(screen, &GuideScreen::back_pressed, this, &ScreenManager::show_title);
    _show(ScreenKind::guide, screen);
}

void ScreenManager::show_about() {
    auto* screen = new AboutScreen();
    connect(screen, &AboutScreen::back_pressed, this, &ScreenManager::show_title);
    _show(ScreenKind::about, screen);
}

void ScreenManager::show_match() {
    if (!_match_screen_factory) {
        show_title();
        return;
    }
    _show(ScreenKind::match, _match_screen_factory(*this));
}

void ScreenManager::_show(ScreenKind kind, Screen* screen) {
    Screen* previous = _current;
    // Set before anything else runs, so that slots of screen_changed and the entry steps see the
    // new screen as current. A change made inside enter() then releases this screen as the
    // previous one.
    _current = screen;
    _current_kind = kind;
    _host.addWidget(screen);
    _host.setCurrentWidget(screen);
    // Released after the new screen is in front, so the host does not have to pick some other page
    // when the old one is removed.
    if (previous != nullptr) {
        _release(previous);
    }
    emit screen_changed(kind);
    screen->enter();
    // The entry steps may already have moved on to another screen.
    if (_current == screen) {
        // A control hidden inside the screen cannot usefully take the focus. The screen then takes
        // it itself, so that Enter and Escape still reach its keyPressEvent.
        if (QWidget* focus = screen->first_focus();
            focus != nullptr && focus->isVisibleTo(screen)) {
            focus->setFocus(Qt::OtherFocusReason);
        } else {
            screen->setFocus(Qt::OtherFocusReason);
        }
    }
}

void ScreenManager::_release(Screen* screen) {
    // Comes first, so that signals are blocked before the removal and hiding below can set
    // anything off in the old screen.
    screen->release();
    _host.removeWidget(screen);
    // removeWidget leaves the screen a child of the host, so it is hidden explicitly until the
    // event loop deletes it.
    screen->hide();
    screen->deleteLater();
}

} // namespace screens
