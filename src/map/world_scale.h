#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace map {

// Where the world lies in the map area: one factor from world units to
// pixels for both axes, so that a circle of the world (a shelter, the reach
// of a bomb or of suspicion) is drawn as a circle and a point the world
// counts inside it is drawn inside it, and the place of the world's origin.
// The world is as large as fits and centred; an area of another shape than
// the world's shows bars beside or above and below it.
struct WorldPlacement {
    double scale = 1.0;
    QPointF origin;

    [[nodiscard]] QPointF to_area(QPointF world_point) const {
        return origin + world_point * scale;
    }
    // The world's rectangle in the area.
    [[nodiscard]] QRectF world_rect(double world_w, double world_h) const {
        return {origin, QSizeF(world_w, world_h) * scale};
    }
};

// None while the area or the world has no size.
[[nodiscard]] std::optional<WorldPlacement> place_world(QSizeF area, double world_w,
                                                        double world_h);

} // namespace map
