#pragma once

#include <QSizeF>

#include <optional>

namespace map {

// The factor from world units to map-area pixels. One factor serves both
// axes, so that a circle of the world (a shelter, the reach of a bomb or of
// suspicion) is drawn as a circle and a point the world counts inside it is
// drawn inside it: the largest factor at which the whole world fits into the
// area. The map panel shapes its area like the world, so the world fills it.
// None while the area or the world has no size.
[[nodiscard]] std::optional<double> world_scale(QSizeF area, double world_w, double world_h);

} // namespace map
