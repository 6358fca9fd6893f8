#pragma once

#include <SDL.h>

namespace test_support {

// A controller made by SDL itself, plugged in and out by the test.
class VirtualPad {
public:
    // Needs SDL's joystick subsystem started (the gamepad source does).
    explicit VirtualPad(const char* name);
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    [[nodiscard]] bool plugged() const { return _joystick != nullptr; }
    void axis(SDL_GameControllerAxis axis, Sint16 value);
    void button(SDL_GameControllerButton button, bool down);
    void unplug();

private:
    int _index = -1;
    SDL_Joystick* _joystick = nullptr;
};

} // namespace test_support
