/*
 * Attaches a virtual SDL game controller, feeds it axis and button values, and detaches it on
 * unplug().
 */
#include "virtual_pad.h"

namespace test_support {

VirtualPad::VirtualPad(const char* name) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    _index = SDL_JoystickAttachVirtualEx(&desc);
    // A negative index means that attaching failed; _joystick is then not opened.
    if (_index >= 0) {
        _joystick = SDL_JoystickOpen(_index);
    }
}

void VirtualPad::axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(_joystick, axis, value);
}

void VirtualPad::button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(_joystick, button, down ? 1 : 0);
}

void VirtualPad::unplug() {
    if (_joystick == nullptr) {
        return;
    }
    // The id must be read before the handle is closed. Device indices can shift as joysticks come
    // and go, so the current one is looked up by this id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(_joystick);
    SDL_JoystickClose(_joystick);
    _joystick = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            SDL_JoystickDetachVirtual(index);
            return;
        }
    }
}

} // namespace test_support
