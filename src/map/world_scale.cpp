/*
 * Fits a world into an area without distorting it, by taking the smaller of the two axis scales.
 */
#include "map/world_scale.h"

#include <algorithm>

namespace map {

std::optional<WorldPlacement> place_world(QSizeF area, double world_w, double world_h) {
    if (area.width() <= 0.0 || area.height() <= 0.0 || world_w <= 0.0 || world_h <= 0.0) {
        return std::nullopt;
    }
    // An area of 800 x 600 and a world of 100 x 100 give min(8, 6) = 6 and the origin (100, 0).
    const double scale = std::min(area.width() / world_w, area.height() / world_h);
    const QPointF origin((area.width() - world_w * scale) / 2.0,
                         (area.height() - world_h * scale) / 2.0);
    return WorldPlacement{scale, origin};
}

} // namespace map
