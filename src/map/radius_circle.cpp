/*
 * Draws a circle as a polyline of short straight steps. The painted picture is cached in device
 * coordinates, so a changed radius has to announce the new geometry and ask for a repaint.
 */
#include "map/radius_circle.h"

#include "look/palette.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace map {

RadiusCircle::RadiusCircle(QGraphicsItem* parent) : QGraphicsItem(parent) {
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

void RadiusCircle::set_radius_px(double radius_px) {
    const double value = std::max(1.0, radius_px);
    if (value == _radius_px) {
        return;
    }
    // Must come before the radius changes: the scene still needs the old bounding rectangle to
    // clear the old circle.
    prepareGeometryChange();
    _radius_px = value;
    update();
}

QPolygonF RadiusCircle::outline() const {
    QPolygonF points;
    points.reserve(CIRCLE_POINTS + 1);
    // Half the pen's width inward, so at radius 50 the line runs at 49.5 and covers 49 to 50.
    const double r = _radius_px - 0.5;
    // The last step repeats the first point, because drawPolyline does not close the shape.
    for (int i = 0; i <= CIRCLE_POINTS; ++i) {
        const double angle = i * 2.0 * std::numbers::pi / CIRCLE_POINTS;
        points << QPointF(_radius_px + r * std::cos(angle), _radius_px + r * std::sin(angle));
    }
    return points;
}

QRectF RadiusCircle::boundingRect() const {
    // Half a pixel of pen on the outside of the outline.
    return QRectF(0.0, 0.0, 2.0 * _radius_px, 2.0 * _radius_px).adjusted(-1, -1, 1, 1);
}

void RadiusCircle::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(look::rings::RADIUS_CIRCLE);
    pen.setWidthF(1.0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(outline());
}

} // namespace map
