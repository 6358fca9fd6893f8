#pragma once

#include <QColor>
#include <QImage>

namespace controls {

// Size of the touch buttons' image in pixels.
inline constexpr int MOBILE_BTN_DIAMETER = 100;
// Fill of the touch buttons' disc, look::controls::MOBILE_BTN_GRAY.
[[nodiscard]] QColor mobile_button_gray();

// The round image every touch button shows: a square of
// MOBILE_BTN_DIAMETER pixels, 8-bit RGBA and fully transparent, in which
// each pixel whose centre lies within half the diameter (as a whole number)
// of the point (r, r) is MOBILE_BTN_GRAY.
[[nodiscard]] QImage make_touch_button_image();

} // namespace controls
