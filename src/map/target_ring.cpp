/*
 * Paints a ring in one colour, either as a single closed band or as separate dashes. The measures
 * come from BombCountdownRing, and each of the two shapes is built once and shared by all rings.
 * The setters store a value and ask for a repaint, and paint then picks the shape by the pattern.
 */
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
    // Back along the inner circle, so the outline encloses just the band and the middle stays
    // unfilled.
    for (int i = TargetRing::ARC_POINTS; i >= 0; --i) {
        const double angle = i * Ring::FULL_TURN / TargetRing::ARC_POINTS;
        polygon << centre + QPointF(Ring::INNER_RADIUS * std::cos(angle),
                                    Ring::INNER_RADIUS * std::sin(angle));
    }
    return polygon;
}

QList<QPolygonF> make_dash_polygons() {
    QList<QPolygonF> dashes;
    // With 12 dashes a step is 30 degrees: a gap share of 0.4 leaves 18 of dash, then 12 of gap.
    const double step = Ring::FULL_TURN / TargetRing::DASH_COUNT;
    for (int i = 0; i < TargetRing::DASH_COUNT; ++i) {
        const double from = Ring::START_ANGLE + i * step;
        dashes.append(Ring::band_polygon(from, from + step * (1.0 - TargetRing::DASH_GAP_SHARE)));
    }
    return dashes;
}

} // namespace

TargetRing::TargetRing(QGraphicsItem* parent) : QGraphicsItem(parent) {
    // Moves the item by half its size, so the ring's centre falls on the parent's origin.
    setPos(-Ring::SIZE / 2.0, -Ring::SIZE / 2.0);
    setOpacity(OPACITY);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

const QPolygonF& TargetRing::ring_polygon() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QPolygonF polygon = make_ring_polygon();
    return polygon;
}

const QList<QPolygonF>& TargetRing::dash_polygons() {
    static const QList<QPolygonF> dashes = make_dash_polygons();
    return dashes;
}

void TargetRing::set_pattern(Pattern pattern) {
    if (pattern == _pattern) {
        return;
    }
    _pattern = pattern;
    // A repaint is enough: both patterns share one bounding rectangle, so the geometry does not
    // change.
    update();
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
    if (_pattern == Pattern::solid) {
        painter->drawPolygon(ring_polygon());
        return;
    }
    for (const QPolygonF& dash : dash_polygons()) {
        painter->drawPolygon(dash);
    }
}

} // namespace map
