/*
 * Lets GoogleTest show an InputEvent as text in failures; the function sits in the event's own
 * namespace because GoogleTest finds PrintTo by argument-dependent lookup.
 */
#pragma once

#include "input/input_event.h"

#include <ostream>

namespace input {

// Readable failure messages for lists of inputs.
inline void PrintTo(const InputEvent& event, std::ostream* out) {
    if (event.kind == InputEvent::Kind::mouse_button) {
        *out << "mouse(" << static_cast<int>(event.mouse_button) << ")";
        return;
    }
    *out << "key(physical=0x" << std::hex << event.physical_keycode << ", logical=0x"
         << event.logical_keycode << std::dec << ")";
}

} // namespace input
