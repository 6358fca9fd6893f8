#pragma once

#include "input/pad_button_source.h"

namespace screens_test {

// A controller the test plugs in, unplugs and presses.
class FakePadSource final : public input::PadButtonSource {
public:
    [[nodiscard]] bool is_connected() const override { return _connected; }
    void plug(bool connected) {
        _connected = connected;
        emit connected_changed(connected);
    }
    void press(input::PadButton button) { emit button_pressed(button); }

private:
    bool _connected = false;
};

} // namespace screens_test
