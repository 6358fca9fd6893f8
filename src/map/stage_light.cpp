/*
 * Paints an elliptical glow around the item's origin from a radial gradient with three stops. The
 * picture is cached in item coordinates, so moving the item does not run the gradient again.
 */
#include "map/stage_light.h"

#include "look/palette.h"

#include <QPainter>
#include <QRadialGradient>

namespace map {

StageLight::StageLight(QGraphicsItem* parent) : QGraphicsItem(parent) {
    setCacheMode(QGraphicsItem::ItemCoordinateCache);
}

QRectF StageLight::boundingRect() const {
    return {-WIDTH / 2.0, -HEIGHT / 2.0, WIDTH, HEIGHT};
}

void StageLight::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(0, 0), WIDTH / 2.0);
    glow.setColorAt(0.0, look::marker::STAGE_LIGHT_CENTRE);
    glow.setColorAt(0.55, look::marker::STAGE_LIGHT_MIDDLE);
    glow.setColorAt(1.0, look::marker::STAGE_LIGHT_EDGE);
    painter->setPen(Qt::NoPen);
    painter->setBrush(glow);
    // The gradient is round; squash the painter to lay it on the ground.
    painter->scale(1.0, HEIGHT / WIDTH);
    // Radius 28 before scaling; the factor 20 / 56 makes the half height 10, which exactly fills
    // boundingRect.
    painter->drawEllipse(QPointF(0, 0), WIDTH / 2.0, WIDTH / 2.0);
}

} // namespace map
