#pragma once

#include "app/pad_menu_navigator.h"
#include "input/gamepad/gamepad_source.h"
#include "input/pad_action_feeder.h"
#include "platform/frame_demand.h"

#include <QObject>

#include <functional>
#include <utility>

namespace input {
class InputActionMap;
}

namespace platform {
class FrameLoop;
}

namespace settings {
class KeyBindManager;
}

namespace app {

// The game controller in the program: read once per frame, its buttons and
// stick press the game's actions by the player's pad bindings, and outside
// play it drives the menus. While a controller is in use the frame loop
// keeps its frame rate, so that a press acts at once.
class PadControls : public QObject {
    Q_OBJECT
public:
    // All must outlive this object.
    PadControls(platform::FrameLoop& frame_loop, input::InputActionMap& actions,
                settings::KeyBindManager& key_binds, QObject* parent = nullptr);

    [[nodiscard]] input::GamepadSource& source() { return _source; }
    // As for PadMenuNavigator; until it is set the menus always take the pad.
    void set_in_play(std::function<bool()> in_play) { _navigator.set_in_play(std::move(in_play)); }

private:
    input::GamepadSource _source;
    input::PadActionFeeder _feeder;
    PadMenuNavigator _navigator;
    platform::FrameDemand _frames;
};

} // namespace app
