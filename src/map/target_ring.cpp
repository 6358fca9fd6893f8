#include "map/target_ring.h"

#include "map/bomb_countdown_ring.h"

#include <QPainter>

#include <cmath>

namespace map {

namespace {

using Ring = BombCountdownRing;

QPolygonF make_ring_polygon() {
    const QPointF centre(Ring::SIZE / 2.0, Ring::SIZE / 2.0);
    QPolygonF polygon;
    polygon.reserve(2 * (TargetRing::ARC_POINTS + 1));
    for (int i = 0; i <= TargetRing::ARC_POINTS; ++i) {
        const double angle = i * Ring::FULL_TURN / TargetRing::ARC_POINTS;
        polygon << centre + QPointF(Ring::OUTER_RADIUS * std::cos(angle),
                                    Ring::OUTER_RADIUS * std::sin(angle));
    }
    for (int i = TargetRing::ARC_POINTS; i >= 0; --i) {
        const double angle = i * Ring::FULL_TURN / TargetRing::ARC_POINTS;
        polygon << centre + QPointF(Ring::INNER_RADIUS * std::cos(angle),
                                    Ring::INNER_RADIUS * std::sin(angle));
    }
    return polygon;
}

} // namespace

TargetRing::TargetRing(QGraphicsItem* parent) : QGraphicsItem(parent) {
    setPos(-Ring::SIZE / 2.0, -Ring::SIZE / 2.0);
    setOpacity(OPACITY);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

const QPolygonF& TargetRing::ring_polygon() {
    static const QPolygonF polygon = make_ring_polygon();
    return polygon;
}

void TargetRing::set_ring_color(const QColor& colour) {
    if (colour == _colour) {
        return;
    }
    _colour = colour;
    update();
}

QRectF TargetRing::boundingRect() const {
    return {0.0, 0.0, Ring::SIZE, Ring::SIZE};
}

void TargetRing::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_colour);
    painter->drawPolygon(ring_polygon());
}

} // namespace map
