#pragma once

#include <QString>
#include <QtGlobal>

class QKeyEvent;

namespace input {

// Physical key codes name a key by its place on the keyboard: the code of a
// key is the Qt::Key it produces on a US QWERTY layout, whatever layout is
// active, so a player on AZERTY or Dvorak plays on the same keyboard places.
// Keypad keys carry Qt::KeypadModifier in their code.

// The physical key code of a Linux evdev key code; 0 for a key the table
// does not know.
[[nodiscard]] int physical_key_from_evdev(quint32 evdev_code);

// The physical key code of a key event. Where the platform reports the
// native scan code of a Linux keyboard (X11, Wayland: the evdev code plus 8)
// it is looked up in the table; otherwise, and for keys the table lacks, the
// event's own key() stands in. That is the case for synthetic events and the
// offscreen platform, which carry scan code 0. Answers 0 for an event that
// names no key.
[[nodiscard]] int physical_key_code(const QKeyEvent& event);

// The key a key event produces on the active layout (its key()), with
// Qt::KeypadModifier for keypad keys; 0 for an event that names no key.
[[nodiscard]] int logical_key_code(const QKeyEvent& event);

// The name a player reads for a key code, e.g. "W", "Up", "Space"; empty for
// 0 and for codes that name no key.
[[nodiscard]] QString key_display_name(int keycode);

} // namespace input
