#include "map/world_scale.h"

#include <algorithm>

namespace map {

std::optional<double> world_scale(QSizeF area, double world_w, double world_h) {
    if (area.width() <= 0.0 || area.height() <= 0.0 || world_w <= 0.0 || world_h <= 0.0) {
        return std::nullopt;
    }
    return std::min(area.width() / world_w, area.height() / world_h);
}

} // namespace map
