#pragma once

#include <QColor>
#include <QFont>

namespace map {

// Looks shared by the map panel's items and widgets.
namespace theme {

// The text colour of labels that take no colour of their own.
inline QColor text_colour() {
    return QColor::fromRgbF(0.93, 0.93, 0.95, 1.0);
}

// The UI font: a face with the Chinese glyphs first, so no text falls back
// to boxes, at the given pixel size.
QFont ui_font(int pixel_size, bool bold = false);

} // namespace theme

} // namespace map
