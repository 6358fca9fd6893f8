#pragma once

#include "app/match_services.h"
#include "platform/random_source.h"
#include "screens/screen.h"

#include <memory>

namespace Ui {
class Main;
}

namespace controls {
class OnScreenControls;
}

namespace map {
class GameMap;
}

namespace match {
class MatchController;
}

namespace panel {
class GameUI;
}

namespace platform {
class FrameLoop;
}

namespace room {
class RoomHolder;
}

namespace settings {
class RejoinTicket;
class SettingsManager;
} // namespace settings

namespace app {

class LeaveConfirmation;

// The screen of a joined room: the map panel and the side panel side by side,
// with the on-screen controls over the map on phones, all driven by the match
// controller, which takes the room from the session holder. The controller's
// ways out become the screen's; they may come from inside one of its own
// refreshes, which the screen manager's deferred release allows. Leaving a
// running match, by the side panel's button or by closing the window, asks
// the player first.
class MatchScreen final : public screens::Screen {
    Q_OBJECT
public:
    // While the player is in the room, the room and its latest token are kept
    // in rejoin_ticket (none keeps nothing), so a program that stops unasked
    // can take the seat again at its next start.
    MatchScreen(room::RoomHolder& holder, settings::SettingsManager* settings,
                const settings::RejoinTicket* rejoin_ticket, platform::FrameLoop& frame_loop,
                const MatchServices& services, QWidget* parent = nullptr);
    ~MatchScreen() override;

    // Binds the held room and runs the first refresh.
    void enter() override;

    [[nodiscard]] map::GameMap& game_map() { return *_map; }
    [[nodiscard]] panel::GameUI& game_ui();
    [[nodiscard]] match::MatchController& controller() { return *_controller; }
    [[nodiscard]] LeaveConfirmation& leave_confirmation() { return *_leave_confirmation; }

    // The window is about to close. While leaving would forfeit a running
    // match this asks the player first and returns true: the window must
    // stay open until close_confirmed. Otherwise it returns false.
    [[nodiscard]] bool ask_before_closing();

signals:
    // The player left the room: the room browser, with the same client.
    void exit_to_room_browser_requested();
    // The membership ended otherwise, or the room failed: the title menu.
    void exit_to_title_requested();
    // Just before exit_to_title_requested when the membership ended without
    // the player asking: the Chinese sentence that tells the player why.
    void membership_lost(const QString& reason);
    // The player confirmed closing the window in the middle of a match.
    void close_confirmed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the player asked for when the question came up.
    enum class LeaveWay { room, window };

    void _place_controls();
    void _on_leave_room_pressed();
    void _on_leave_confirmed();

    std::unique_ptr<Ui::Main> _ui;
    platform::RandomSource _random;
    map::GameMap* _map = nullptr;
    controls::OnScreenControls* _controls = nullptr;
    LeaveConfirmation* _leave_confirmation = nullptr;
    LeaveWay _leave_way = LeaveWay::room;
    // Declared last, so it goes first: it refers to the panels.
    std::unique_ptr<match::MatchController> _controller;
};

} // namespace app
