#pragma once

#include "screens/screen.h"
#include "screens/screen_services.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QStackedWidget;

namespace screens {

enum class ScreenKind { none, title, connecting, room_browser, settings, guide, about, match };

// Shows exactly one screen at a time in its host and follows the flow between
// them: the title menu leads to the connection screen, the guide, the
// settings and the about screen; the connection screen to the room browser;
// the room browser to the match screen; every way back to the title menu.
// Changing screen releases the previous one with everything it owns: it is
// taken out of the host at once and deleted by the event loop, since the
// event that ends it may come from inside its own handlers, and a request it
// still waits for has no further effect.
class ScreenManager : public QObject {
    Q_OBJECT
public:
    // Builds the match screen. The factory wires the screen's ways out to
    // show_room_browser() and show_title(); the manager then owns it.
    using MatchScreenFactory = std::function<Screen*(ScreenManager& manager)>;

    ScreenManager(QStackedWidget& host, ScreenServices services, QObject* parent = nullptr);
    ~ScreenManager() override;

    void set_match_screen_factory(MatchScreenFactory factory) {
        _match_screen_factory = std::move(factory);
    }

    void show_title();
    // The next title menu shows this line (e.g. why the membership ended);
    // only that one: moving on from it forgets the line.
    void set_title_notice(const QString& text) { _title_notice = text; }
    void show_connecting();
    void show_room_browser();
    void show_settings();
    void show_guide();
    void show_about();
    // Without a match screen factory this shows the title menu.
    void show_match();

    [[nodiscard]] Screen* current_screen() const { return _current; }
    [[nodiscard]] ScreenKind current_kind() const { return _current_kind; }
    [[nodiscard]] const ScreenServices& services() const { return _services; }

signals:
    void screen_changed(screens::ScreenKind kind);

private:
    // Puts screen in place of the current one, takes it over and runs its
    // entry steps.
    void _show(ScreenKind kind, Screen* screen);
    void _release(Screen* screen);

    QStackedWidget& _host;
    ScreenServices _services;
    MatchScreenFactory _match_screen_factory;
    QString _title_notice;
    // The title's rejoin was pressed: the next room browser rejoins at once.
    bool _rejoin_on_entry = false;
    QPointer<Screen> _current;
    ScreenKind _current_kind = ScreenKind::none;
};

} // namespace screens
