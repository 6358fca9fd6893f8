/*
 * Joins the controller to its two users. Each frame signal polls the source, whose state changes
 * go to the action feeder and whose button presses go to the menu navigator; a change of pad
 * bindings makes the feeder rebind.
 */
#include "app/pad_controls.h"

#include "match/action_input.h"
#include "platform/frame_loop.h"
#include "settings/key_bind_manager.h"

namespace app {

// The stick walks by the same rule as the on-screen joystick.
static_assert(input::PadActionFeeder::STICK_DIR_THRESHOLD ==
              match::ActionInput::JOYSTICK_DIR_THRESHOLD);

PadControls::PadControls(platform::FrameLoop& frame_loop, input::InputActionMap& actions,
                         settings::KeyBindManager& key_binds, QObject* parent)
    : QObject(parent), _feeder(actions, key_binds.pad_bindings()), _navigator({}, &_source),
      _frames(frame_loop) {
    // The poll runs first, so the frame demand follows a controller that came or went in this same
    // frame.
    connect(&frame_loop, &platform::FrameLoop::frame, this, [this] {
        _source.poll();
        _frames.set_needed(_source.is_connected());
    });
    connect(&_source, &input::GamepadSource::state_changed, this,
            [this](const input::PadState& state) { _feeder.update(state); });
    connect(&_source, &input::PadButtonSource::button_pressed, &_navigator,
            &PadMenuNavigator::button_pressed);
    connect(&key_binds, &settings::KeyBindManager::pad_bindings_changed, this,
            [this] { _feeder.rebind(); });
}

} // namespace app
