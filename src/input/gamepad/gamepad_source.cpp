/*
 * Reads one SDL game controller and reports it through signals. The constructor starts SDL's
 * controller support and opens the first usable device; after that poll drives everything, first
 * taking the events of devices coming and going, then reading buttons and left stick. Each reading
 * is compared with the stored state, and a difference raises state_changed, followed by
 * button_pressed for what has newly gone down.
 */
#include "input/gamepad/gamepad_source.h"

#include "platform/log_line.h"

#include <SDL.h>

#include <algorithm>

namespace input {

namespace {

// The button order of PadButton is SDL's.
static_assert(static_cast<int>(PadButton::a) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadButton::start) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(PadButton::left_shoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
static_assert(static_cast<int>(PadButton::dpad_right) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
// _read_state casts each PadButton to SDL's enum, so the buttons must not outnumber SDL's.
static_assert(PAD_BUTTON_COUNT <= SDL_CONTROLLER_BUTTON_MAX);

SDL_GameController* as_controller(void* controller) {
    return static_cast<SDL_GameController*>(controller);
}

double axis_value(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    // SDL's axes run from -32768 to 32767, so the lowest reading would come out just below -1
    // without the clamp.
    return std::clamp(SDL_GameControllerGetAxis(controller, axis) / 32767.0, -1.0, 1.0);
}

} // namespace

GamepadSource::GamepadSource(QObject* parent) : PadButtonSource(parent) {
    // As for audio: SDL must not take SIGINT and SIGTERM, and it reads
    // controllers although the focused window is Qt's, not one of SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        platform::log_line(QStringLiteral("[手柄] 无法使用手柄: ") +
                           QString::fromUtf8(SDL_GetError()));
        return;
    }
    _available = true;
    _open_first();
}

GamepadSource::~GamepadSource() {
    // The controller is closed before the subsystem it belongs to is shut down, and the subsystem
    // is quit only if it was started.
    if (_controller != nullptr) {
        SDL_GameControllerClose(as_controller(_controller));
    }
    if (_available) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

QString GamepadSource::controller_name() const {
    if (_controller == nullptr) {
        return {};
    }
    const char* name = SDL_GameControllerName(as_controller(_controller));
    return name != nullptr ? QString::fromUtf8(name) : QString();
}

void GamepadSource::poll() {
    if (!_available) {
        return;
    }
    SDL_Event event;
    // SDL_PollEvent also makes SDL update its devices, so the buttons and axes read after the loop
    // are current.
    while (SDL_PollEvent(&event) != 0) {
        // SDL also announces devices that were plugged in at the start, so one may already be open
        // when this event comes; a further controller is left alone.
        if (event.type == SDL_CONTROLLERDEVICEADDED && _controller == nullptr) {
            _open_first();
        } else if (event.type == SDL_CONTROLLERDEVICEREMOVED &&
                   event.cdevice.which == _instance_id) {
            _close();
            _open_first();
        }
    }
    _read_state();
}

void GamepadSource::_open_first() {
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index) == SDL_FALSE) {
            continue;
        }
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        if (controller == nullptr) {
            continue;
        }
        _controller = controller;
        // Device indices shift as controllers come and go; the instance id stays with this one
        // until it is removed.
        _instance_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        platform::log_line(QStringLiteral("[手柄] 已连接: ") + controller_name());
        emit connected_changed(true);
        _read_state();
        return;
    }
}

void GamepadSource::_close() {
    if (_controller == nullptr) {
        return;
    }
    SDL_GameControllerClose(as_controller(_controller));
    _controller = nullptr;
    _instance_id = -1;
    platform::log_line(QStringLiteral("[手柄] 已断开"));
    // Nothing stays held once the controller is gone, mid-move included.
    if (_state != PadState{}) {
        // Cleared before the signal, so a receiver that asks for state() also sees everything
        // released.
        _state = {};
        emit state_changed(_state);
    }
    emit connected_changed(false);
}

void GamepadSource::_read_state() {
    if (_controller == nullptr) {
        return;
    }
    SDL_GameController* controller = as_controller(_controller);
    PadState state;
    for (const PadButton button : all_pad_buttons()) {
        const auto sdl_button = static_cast<SDL_GameControllerButton>(static_cast<int>(button));
        state.buttons.set(static_cast<std::size_t>(button),
                          SDL_GameControllerGetButton(controller, sdl_button) != 0);
    }
    state.left_x = axis_value(controller, SDL_CONTROLLER_AXIS_LEFTX);
    state.left_y = axis_value(controller, SDL_CONTROLLER_AXIS_LEFTY);
    if (state == _state) {
        return;
    }
    // The old state must be examined before it is overwritten. A press is a bit that was clear and
    // is now set, so a button kept down signals once, however many polls it lasts.
    const auto before = PadActionFeeder::held_buttons(_state);
    const auto now = PadActionFeeder::held_buttons(state);
    _state = state;
    emit state_changed(_state);
    for (const PadButton button : all_pad_buttons()) {
        const auto bit = static_cast<std::size_t>(button);
        if (now.test(bit) && !before.test(bit)) {
            emit button_pressed(button);
        }
    }
}

} // namespace input
