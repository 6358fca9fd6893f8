/*
 * Derives key codes from key events and display names from key codes. The physical code comes from
 * the native scan code through a table of US QWERTY positions where the platform allows it;
 * otherwise the logical code, the key the event reports, takes its place. Both kinds are Qt::Key
 * values with an optional keypad bit, so the rest of the input code can compare and name them
 * alike.
 */
#include "input/physical_key.h"

#include <QKeyCombination>
#include <QKeyEvent>
#include <QKeySequence>

#include <utility>

namespace input {

namespace {

// Held as a plain int so that it can be combined with key values in the table and masked out of
// key codes.
constexpr int KEYPAD = static_cast<int>(Qt::KeypadModifier);

// X11 and Wayland report the XKB key code, which is the evdev code plus 8.
constexpr quint32 XKB_EVDEV_OFFSET = 8;

// What each evdev key produces on a US QWERTY layout without modifiers.
// The codes are those of linux/input-event-codes.h.
constexpr std::pair<quint32, int> EVDEV_TO_KEY[] = {
    {1, Qt::Key_Escape},
    {2, Qt::Key_1},
    {3, Qt::Key_2},
    {4, Qt::Key_3},
    {5, Qt::Key_4},
    {6, Qt::Key_5},
    {7, Qt::Key_6},
    {8, Qt::Key_7},
    {9, Qt::Key_8},
    {10, Qt::Key_9},
    {11, Qt::Key_0},
    {12, Qt::Key_Minus},
    {13, Qt::Key_Equal},
    {14, Qt::Key_Backspace},
    {15, Qt::Key_Tab},
    {16, Qt::Key_Q},
    {17, Qt::Key_W},
    {18, Qt::Key_E},
    {19, Qt::Key_R},
    {20, Qt::Key_T},
    {21, Qt::Key_Y},
    {22, Qt::Key_U},
    {23, Qt::Key_I},
    {24, Qt::Key_O},
    {25, Qt::Key_P},
    {26, Qt::Key_BracketLeft},
    {27, Qt::Key_BracketRight},
    {28, Qt::Key_Return},
    {29, Qt::Key_Control},
    {30, Qt::Key_A},
    {31, Qt::Key_S},
    {32, Qt::Key_D},
    {33, Qt::Key_F},
    {34, Qt::Key_G},
    {35, Qt::Key_H},
    {36, Qt::Key_J},
    {37, Qt::Key_K},
    {38, Qt::Key_L},
    {39, Qt::Key_Semicolon},
    {40, Qt::Key_Apostrophe},
    {41, Qt::Key_QuoteLeft},
    {42, Qt::Key_Shift},
    {43, Qt::Key_Backslash},
    {44, Qt::Key_Z},
    {45, Qt::Key_X},
    {46, Qt::Key_C},
    {47, Qt::Key_V},
    {48, Qt::Key_B},
    {49, Qt::Key_N},
    {50, Qt::Key_M},
    {51, Qt::Key_Comma},
    {52, Qt::Key_Period},
    {53, Qt::Key_Slash},
    {54, Qt::Key_Shift},
    {55, Qt::Key_Asterisk | KEYPAD},
    {56, Qt::Key_Alt},
    {57, Qt::Key_Space},
    {58, Qt::Key_CapsLock},
    {59, Qt::Key_F1},
    {60, Qt::Key_F2},
    {61, Qt::Key_F3},
    {62, Qt::Key_F4},
    {63, Qt::Key_F5},
    {64, Qt::Key_F6},
    {65, Qt::Key_F7},
    {66, Qt::Key_F8},
    {67, Qt::Key_F9},
    {68, Qt::Key_F10},
    {69, Qt::Key_NumLock},
    {70, Qt::Key_ScrollLock},
    {71, Qt::Key_7 | KEYPAD},
    {72, Qt::Key_8 | KEYPAD},
    {73, Qt::Key_9 | KEYPAD},
    {74, Qt::Key_Minus | KEYPAD},
    {75, Qt::Key_4 | KEYPAD},
    {76, Qt::Key_5 | KEYPAD},
    {77, Qt::Key_6 | KEYPAD},
    {78, Qt::Key_Plus | KEYPAD},
    {79, Qt::Key_1 | KEYPAD},
    {80, Qt::Key_2 | KEYPAD},
    {81, Qt::Key_3 | KEYPAD},
    {82, Qt::Key_0 | KEYPAD},
    {83, Qt::Key_Period | KEYPAD},
    // The extra key between left Shift and Z on ISO keyboards.
    {86, Qt::Key_Less},
    {87, Qt::Key_F11},
    {88, Qt::Key_F12},
    {96, Qt::Key_Enter | KEYPAD},
    {97, Qt::Key_Control},
    {98, Qt::Key_Slash | KEYPAD},
    {99, Qt::Key_Print},
    {100, Qt::Key_Alt},
    {102, Qt::Key_Home},
    {103, Qt::Key_Up},
    {104, Qt::Key_PageUp},
    {105, Qt::Key_Left},
    {106, Qt::Key_Right},
    {107, Qt::Key_End},
    {108, Qt::Key_Down},
    {109, Qt::Key_PageDown},
    {110, Qt::Key_Insert},
    {111, Qt::Key_Delete},
    {119, Qt::Key_Pause},
    {125, Qt::Key_Meta},
    {126, Qt::Key_Meta},
    {127, Qt::Key_Menu},
};

int physical_key_from_native_scan_code(quint32 native_scan_code) {
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    // The check keeps the unsigned subtraction from wrapping around and also catches a scan code
    // of 0. Scan code 24 becomes evdev code 16 and so Key_Q, even on a French layout where that
    // key types A.
    if (native_scan_code > XKB_EVDEV_OFFSET) {
        return physical_key_from_evdev(native_scan_code - XKB_EVDEV_OFFSET);
    }
#else
    // Other systems number their scan codes differently; their events fall
    // back to the logical key until they have a table of their own.
    static_cast<void>(native_scan_code);
#endif
    return 0;
}

} // namespace

// Searches the table from the start; a code it does not list, such as 84, gives 0. Several codes
// may share one key, as 29 and 97 do for Control, so the result does not tell left from right.
int physical_key_from_evdev(quint32 evdev_code) {
    for (const auto& [code, key] : EVDEV_TO_KEY) {
        if (code == evdev_code) {
            return key;
        }
    }
    return 0;
}

int physical_key_code(const QKeyEvent& event) {
    if (const int from_table = physical_key_from_native_scan_code(event.nativeScanCode());
        from_table != 0) {
        return from_table;
    }
    // Because of this fallback a code returned here may depend on the active layout, and it is 0
    // only when the event names no known key either.
    return logical_key_code(event);
}

int logical_key_code(const QKeyEvent& event) {
    const int key = event.key();
    // Both values mean that Qt could not name the key, so they are folded into the single "none"
    // value 0.
    if (key == 0 || key == Qt::Key_unknown) {
        return 0;
    }
    // The modifier marks a key of the keypad, so its 5 gives Key_5 with the keypad bit and the
    // main block's 5 gives plain Key_5. Other modifiers such as Shift are not put into the code.
    return event.modifiers().testFlag(Qt::KeypadModifier) ? key | KEYPAD : key;
}

QString key_display_name(int keycode) {
    // The keypad bit is masked out before the comparisons, so an unknown key with that bit, or the
    // bit with no key at all, also yields an empty name. Callers take the empty name as a sign to
    // try another code.
    if (keycode <= 0 || (keycode & ~KEYPAD) == Qt::Key_unknown || (keycode & ~KEYPAD) == 0) {
        return {};
    }
    // fromCombined splits the code back into key and modifier, and NativeText gives the name in
    // the form the platform shows to its users.
    return QKeySequence(QKeyCombination::fromCombined(keycode)).toString(QKeySequence::NativeText);
}

} // namespace input
