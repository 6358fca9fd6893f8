/*
 * Checks how a key event becomes a key code and how a code becomes a name. A physical code names
 * the place on a US QWERTY keyboard and is taken from the scan code, while a logical code is the
 * key the layout produced. Both are Qt key values with a keypad bit added where needed, and 0
 * stands for no key.
 */
#include "input/physical_key.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// The modifier's bit lies outside the values of Qt::Key, so it can be combined with a key to keep
// keypad 1 apart from the digit 1.
constexpr int KEYPAD = static_cast<int>(Qt::KeypadModifier);

// Left and right Shift, 42 and 54, give the same key. The two Enter keys stay apart: 28 is Return
// and 96 is Enter with the keypad bit. A code without an entry gives 0.
TEST(PhysicalKey, EvdevCodesNameTheKeyAUsQwertyLayoutPutsThere) {
    struct Row {
        quint32 evdev;
        int key;
    };
    const Row rows[] = {
        {1, Qt::Key_Escape},
        {2, Qt::Key_1},
        {11, Qt::Key_0},
        {16, Qt::Key_Q},
        {17, Qt::Key_W},
        {30, Qt::Key_A},
        {44, Qt::Key_Z},
        {39, Qt::Key_Semicolon},
        {57, Qt::Key_Space},
        {42, Qt::Key_Shift},
        {54, Qt::Key_Shift},
        {29, Qt::Key_Control},
        {59, Qt::Key_F1},
        {68, Qt::Key_F10},
        {87, Qt::Key_F11},
        {88, Qt::Key_F12},
        {103, Qt::Key_Up},
        {108, Qt::Key_Down},
        {105, Qt::Key_Left},
        {106, Qt::Key_Right},
        {102, Qt::Key_Home},
        {111, Qt::Key_Delete},
        {119, Qt::Key_Pause},
        {99, Qt::Key_Print},
        {70, Qt::Key_ScrollLock},
        {58, Qt::Key_CapsLock},
        {69, Qt::Key_NumLock},
        {79, Qt::Key_1 | KEYPAD},
        {96, Qt::Key_Enter | KEYPAD},
        {28, Qt::Key_Return},
        {0, 0},
        {240, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(input::physical_key_from_evdev(row.evdev), row.key) << row.evdev;
    }
}

// The scan code is tried first, less 8: 39 - 8 = 31 is the S place, and 87 - 8 = 79 is keypad 1.
// 400 - 8 = 392 has no entry, so the produced key is used, as it is for scan code 0. On that path
// the keypad bit comes from the event's modifiers, and Key_unknown becomes 0.
TEST(PhysicalKey, KeyEventsUseTheScanCodeAndFallBackToTheProducedKey) {
    struct Row {
        const char* what;
        quint32 scan_code;
        int key;
        Qt::KeyboardModifiers modifiers;
        int physical;
    };
    const Row rows[] = {
        {"AZERTY W place", 25, Qt::Key_Z, Qt::NoModifier, Qt::Key_W},
        {"Dvorak S place", 39, Qt::Key_O, Qt::NoModifier, Qt::Key_S},
        {"shifted digit keeps its place", 10, Qt::Key_Exclam, Qt::ShiftModifier, Qt::Key_1},
        {"keypad digit", 87, Qt::Key_1, Qt::KeypadModifier, Qt::Key_1 | KEYPAD},
        {"X11 Escape", 9, Qt::Key_Escape, Qt::NoModifier, Qt::Key_Escape},
        {"X11 F1", 67, Qt::Key_F1, Qt::NoModifier, Qt::Key_F1},
        {"no scan code", 0, Qt::Key_K, Qt::NoModifier, Qt::Key_K},
        {"no scan code, keypad", 0, Qt::Key_5, Qt::KeypadModifier, Qt::Key_5 | KEYPAD},
        {"scan code the table lacks", 400, Qt::Key_VolumeUp, Qt::NoModifier, Qt::Key_VolumeUp},
        {"no key at all", 0, 0, Qt::NoModifier, 0},
        {"unknown key", 0, Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const Row& row : rows) {
        const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, row.scan_code, 0, 0);
        EXPECT_EQ(input::physical_key_code(event), row.physical) << row.what;
    }
}

// Scan code 25 is the W place, but the logical code must still be Z.
TEST(PhysicalKey, LogicalCodeIsTheProducedKey) {
    const QKeyEvent azerty(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, 25, 0, 0);
    EXPECT_EQ(input::logical_key_code(azerty), Qt::Key_Z);
    const QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, 86, 0, 0);
    EXPECT_EQ(input::logical_key_code(keypad), Qt::Key_Plus | KEYPAD);
}

// Codes that name no key, including the keypad bit by itself, give an empty name and not a
// placeholder.
TEST(PhysicalKey, DisplayNames) {
    struct Row {
        int key;
        const char* name;
    };
    const Row rows[] = {
        {Qt::Key_W, "W"},
        {Qt::Key_Space, "Space"},
        {Qt::Key_1 | KEYPAD, "Num+1"},
        {Qt::Key_Shift, "Shift"},
        {Qt::Key_Semicolon, ";"},
        {0, ""},
        {Qt::Key_unknown, ""},
        {KEYPAD, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(input::key_display_name(row.key), QString::fromUtf8(row.name)) << row.key;
    }
    // The exact name of the arrow is left open; it just has to have one.
    EXPECT_FALSE(input::key_display_name(Qt::Key_Up).isEmpty());
}

} // namespace
