/*
 * Draws a walking figure from three pixmaps and moves it against solid items in the scene.
 * Choosing a hue derives the part colours and renders the pixmaps once; paint() then only shifts
 * them according to the walk cycle and stride. In local-input mode move_locally() tests each axis
 * with blocked_at() before it sets the position, then hands the direction on for the animation.
 */
#include "map/characters/character_cutout.h"

#include "look/palette.h"

#include "platform/random_source.h"

#include <QGraphicsScene>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace map::characters {

namespace {

// One rectangle of the cutout, drawn once in its colour with a darker rim.
QPixmap rectangle_pixmap(QSizeF size, const QColor& fill, bool with_face) {
    const double s = CharacterFigure::DEVICE_SCALE;
    // The extra two units leave a one-unit margin on each side for the rim: the body, 26 x 23.4
    // units, becomes 21 x 20 pixels at scale 0.75.
    QImage image(static_cast<int>(std::ceil((size.width() + 2) * s)),
                 static_cast<int>(std::ceil((size.height() + 2) * s)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(s, s);
        painter.translate(1, 1);
        painter.setPen(QPen(fill.darker(160), 1.2));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(QPointF(), size).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        if (with_face) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(look::marker::CUTOUT_OUTLINE);
            painter.drawEllipse(QPointF(size.width() * 0.32, size.height() * 0.5), 1.8, 2.2);
            painter.drawEllipse(QPointF(size.width() * 0.68, size.height() * 0.5), 1.8, 2.2);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // With this ratio a pixmap 21 pixels wide is drawn 28 units wide, margin included, which is
    // why paint() subtracts the margin from each corner.
    pixmap.setDevicePixelRatio(s);
    return pixmap;
}

} // namespace

CharacterCutout::CharacterCutout(platform::RandomSource& random, QGraphicsItem* parent)
    : StridingFigure(Gait{520, 1.0, 340, 1.6}, random, parent) {
    set_random_color();
}

void CharacterCutout::set_random_color() {
    _hue = random().uniform();
    const auto hsv = [this](double s, double v) {
        return QColor::fromHsvF(static_cast<float>(_hue), static_cast<float>(s),
                                static_cast<float>(v));
    };
    _body = hsv(0.45, 0.9);
    _leg = hsv(0.45 * 0.8, 0.9 * 0.8);
    _head = hsv(0.45 * 0.6, 0.9);
    render_parts();
    update();
}

void CharacterCutout::render_parts() {
    _body_pixmap = rectangle_pixmap(BODY_RECT.size(), _body, false);
    _head_pixmap = rectangle_pixmap(HEAD_RECT.size(), _head, true);
    // Both legs have the same size and share this pixmap.
    _leg_pixmap = rectangle_pixmap(LEG_L_RECT.size(), _leg, false);
}

bool CharacterCutout::blocked_at(QPointF position) {
    if (scene() == nullptr) {
        return false;
    }
    const QRectF body = mapRectToScene(boundingRect()).translated(position - pos());
    const QList<QGraphicsItem*> hits = scene()->items(body, Qt::IntersectsItemBoundingRect);
    for (const QGraphicsItem* item : hits) {
        // The figure's own children are passed over, or a solid one would hold it in place
        // forever. An item without the key reads as false and does not block.
        if (item != this && !isAncestorOf(item) && item->data(SOLID_KEY).toBool()) {
            return true;
        }
    }
    return false;
}

void CharacterCutout::move_locally(QPointF direction, double step_sec) {
    // At 120 units a second, a step of 1/60 s covers 2 units. A blocked step is dropped whole, not
    // shortened to touch the obstacle.
    const QPointF step = direction * WALK_SPEED * step_sec;
    // Each axis on its own, so a blocked figure slides along what it meets.
    QPointF target = pos();
    if (step.x() != 0.0 && !blocked_at(target + QPointF(step.x(), 0.0))) {
        target.rx() += step.x();
    }
    // Tested from the position already moved along x, so that the two moves together cannot end
    // inside a solid item at a corner.
    if (step.y() != 0.0 && !blocked_at(target + QPointF(0.0, step.y()))) {
        target.ry() += step.y();
    }
    setPos(target);
    animate_locally(direction, {QStringLiteral("walk"), QStringLiteral("run")});
}

// blocked_at() uses this rectangle as the figure's body, so a change here also changes where the
// figure is stopped.
QRectF CharacterCutout::boundingRect() const {
    return QRectF(-14.0 * K, -30.0 * K, 28.0 * K, 52.0 * K);
}

void CharacterCutout::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // A quarter through the cycle swing is 1: at stride 1 the left leg rises 3.9 units, the right
    // stays down and the body rises 1.95. The body bobs twice per cycle because it follows the
    // absolute value.
    const double swing = std::sin(cycle() * 2.0 * std::numbers::pi);
    const double k = K * stride();
    const double bob = -std::abs(swing) * 1.5 * k;
    const double lift_l = std::max(0.0, swing) * 3.0 * k;
    const double lift_r = std::max(0.0, -swing) * 3.0 * k;
    const QPointF margin(1.0, 1.0);
    // The legs go first so that the body covers their upper ends.
    painter->drawPixmap(LEG_L_RECT.topLeft() - margin + QPointF(-swing * k, -lift_l), _leg_pixmap);
    painter->drawPixmap(LEG_R_RECT.topLeft() - margin + QPointF(swing * k, -lift_r), _leg_pixmap);
    painter->drawPixmap(BODY_RECT.topLeft() - margin + QPointF(0.0, bob), _body_pixmap);
    painter->drawPixmap(HEAD_RECT.topLeft() - margin + QPointF(0.0, bob * 1.3), _head_pixmap);
}

} // namespace map::characters
