#pragma once

namespace match {

// A colour as RGBA reals in 0..1. The logic library has no QtGui, so views
// turn it into a QColor with QColor::fromRgbF.
struct Rgba {
    double r = 1.0;
    double g = 1.0;
    double b = 1.0;
    double a = 1.0;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

} // namespace match
