#include "map/stage_light.h"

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
    glow.setColorAt(0.0, QColor(255, 246, 190, 230));
    glow.setColorAt(0.55, QColor(255, 226, 120, 130));
    glow.setColorAt(1.0, QColor(255, 210, 90, 0));
    painter->setPen(Qt::NoPen);
    painter->setBrush(glow);
    // The gradient is round; squash the painter to lay it on the ground.
    painter->scale(1.0, HEIGHT / WIDTH);
    painter->drawEllipse(QPointF(0, 0), WIDTH / 2.0, WIDTH / 2.0);
}

} // namespace map
