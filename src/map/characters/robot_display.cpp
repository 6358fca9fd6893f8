/*
 * Draws a figure from four hue-shifted pixmaps, using one arm and one leg picture for both sides.
 * The base class supplies a cycle position and a stride, and paint() turns the two into vertical
 * offsets without keeping a pose of its own. Recolouring rebuilds the pixmaps; the constructor
 * does it once so that the first paint has parts to draw.
 */
#include "map/characters/robot_display.h"

#include "map/characters/figure_art.h"
#include "platform/random_source.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace map::characters {

namespace {

// The figure's point in the art's own coordinates.
constexpr QPointF ART_ORIGIN{20.0, 26.0};
// The right arm and leg are the left ones moved across the body.
constexpr double ARM_SPAN = 23.0;
constexpr double LEG_SPAN = 8.0;

} // namespace

RobotDisplay::RobotDisplay(platform::RandomSource& random, QGraphicsItem* parent)
    : StridingFigure(Gait{560, 1.0, 360, 1.7}, random, parent) {
    set_random_color();
}

RobotDisplay::Part RobotDisplay::shifted_part(const QString& element_id) const {
    const ArtPart& art =
        FigureArt::element(QString::fromLatin1(FigureArt::ROBOT_SVG), element_id, DEVICE_SCALE);
    return Part{figure_pixmap(hue_shifted(art.image, _hue_offset), DEVICE_SCALE),
                art.offset - ART_ORIGIN};
}

void RobotDisplay::set_random_color() {
    _hue_offset = random().uniform();
    // Every part turns by the same offset, once; frames only blit the result.
    _head = shifted_part(QStringLiteral("robot_head"));
    _body = shifted_part(QStringLiteral("robot_body"));
    _arm = shifted_part(QStringLiteral("robot_arm"));
    _leg = shifted_part(QStringLiteral("robot_leg"));
    update();
}

void RobotDisplay::move_locally(QPointF direction, double step_sec) {
    // The step grows with the direction's length: a vector of length 0.5 covers half the distance.
    setPos(pos() + direction * WALK_SPEED * step_sec);
    animate_locally(direction, {QStringLiteral("walk")});
}

QRectF RobotDisplay::boundingRect() const {
    return QRectF(-18.0 * ART_SCALE, -30.0 * ART_SCALE, 36.0 * ART_SCALE, 52.0 * ART_SCALE);
}

void RobotDisplay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const double swing = std::sin(cycle() * 2.0 * std::numbers::pi);
    // At rest the stride is 0, so k is 0 and the bob, lifts and arm swing drop out.
    const double k = ART_SCALE * stride();
    const double bob = -std::abs(swing) * 1.2 * k;
    // Cycle 0.25 gives swing 1: the left leg rises by 2.5 * k and the right stays down; at 0.75
    // they trade.
    const double lift_l = std::max(0.0, swing) * 2.5 * k;
    const double lift_r = std::max(0.0, -swing) * 2.5 * k;
    painter->drawPixmap(_leg.offset + QPointF(0.0, -lift_l), _leg.pixmap);
    painter->drawPixmap(_leg.offset + QPointF(LEG_SPAN * ART_SCALE, -lift_r), _leg.pixmap);
    // Up is negative y. At swing 1 this arm sinks to +0.3 * k while the other rises to -2.7 * k.
    painter->drawPixmap(_arm.offset + QPointF(0.0, bob + swing * 1.5 * k), _arm.pixmap);
    painter->drawPixmap(_arm.offset + QPointF(ARM_SPAN * ART_SCALE, bob - swing * 1.5 * k),
                        _arm.pixmap);
    painter->drawPixmap(_body.offset + QPointF(0.0, bob), _body.pixmap);
    painter->drawPixmap(_head.offset + QPointF(0.0, bob * 1.6), _head.pixmap);
}

} // namespace map::characters
