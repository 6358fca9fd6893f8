#pragma once

class QPushButton;
class QVariant;
class QWidget;

namespace screens {

// A settings button that rebinds one action, and its label ("%1" is the key
// or controller button bound now).
struct ActionButton {
    QPushButton* button = nullptr;
    const char* action = "";
    const char* label = "";
};

// Sets a style-sheet property of the widget and restyles it, only when the
// value changes: the style sheet reads properties when it polishes.
void set_style_property(QWidget& widget, const char* name, const QVariant& value);

} // namespace screens
