#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

// The disc-shaped avatar of the side panel's rows: a filled disc in a
// figure's or a seat's colour with a short number over it.
namespace look::avatar_disc {

inline constexpr int SIZE = 30;
inline constexpr double RADIUS = 15.0;
inline constexpr int NUMBER_PIXEL_SIZE = 11;
inline constexpr int SMALLEST_NUMBER_PIXEL_SIZE = 7;
// The number keeps this much of the disc's width free on each side.
inline constexpr int NUMBER_SIDE_MARGIN = 2;

// Highlighted numbers are black, the others take the theme's text colour.
[[nodiscard]] QColor number_colour(bool highlight);
// The number's bold font, shrunk a pixel at a time (down to the smallest
// size) until the text fits inside the disc.
[[nodiscard]] QFont number_font(const QString& text);
// The disc of the given colour in a SIZE x SIZE square at the painter's
// origin.
void paint_disc(QPainter& painter, const QColor& colour);

} // namespace look::avatar_disc
