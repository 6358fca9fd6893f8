/*
 * Turns touch and mouse positions into one value inside the unit circle. Both kinds of input steer
 * through _steer_to and let go through release, and both end in _set_value, which stores the
 * value, repaints and signals. Touches are told apart by their id, so that one finger steers at a
 * time.
 */
#include "controls/virtual_joystick.h"

#include "look/palette.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTouchEvent>

#include <cmath>

namespace controls {

VirtualJoystick::VirtualJoystick(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Joystick"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::NoFocus);
}

// A widget of 160 by 160 gives 80 * 0.7 = 56 pixels. The lower limit of 1 keeps _steer_to from
// dividing by zero while the widget has no size.
double VirtualJoystick::_radius() const {
    // The knob's centre travels up to this far from the base's centre.
    return qMax(1.0, qMin(width(), height()) / 2.0 * 0.7);
}

void VirtualJoystick::_steer_to(QPointF position) {
    const QPointF centre(width() / 2.0, height() / 2.0);
    QPointF offset = (position - centre) / _radius();
    const double length = std::hypot(offset.x(), offset.y());
    // Beyond the circle the direction is kept and the length cut to 1: with a reach of 56, a
    // finger 56 right and 56 below the centre gives (1, 1), which becomes about (0.71, 0.71).
    if (length > 1.0) {
        offset /= length;
    }
    _set_value(offset);
}

void VirtualJoystick::release() {
    _touch_id.reset();
    _set_value(QPointF());
}

void VirtualJoystick::_set_value(QPointF value) {
    // An unchanged value neither repaints nor signals, so releasing a joystick at rest is silent.
    if (value == _value) {
        return;
    }
    _value = value;
    update();
    emit value_changed(_value);
}

bool VirtualJoystick::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate: {
        const auto* touch = static_cast<QTouchEvent*>(event);
        for (const QEventPoint& point : touch->points()) {
            // While no finger steers, the first point seen takes the joystick, and others are
            // skipped until it lifts. A point later in the same list can then take over.
            if (!_touch_id) {
                _touch_id = point.id();
            }
            if (point.id() != *_touch_id) {
                continue;
            }
            if (point.state() == QEventPoint::Released) {
                release();
            } else {
                _steer_to(point.position());
            }
        }
        event->accept();
        return true;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        release();
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void VirtualJoystick::mousePressEvent(QMouseEvent* event) {
    _steer_to(event->position());
}

void VirtualJoystick::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) != 0) {
        _steer_to(event->position());
    }
}

void VirtualJoystick::mouseReleaseEvent(QMouseEvent* /*event*/) {
    release();
}

void VirtualJoystick::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double base_radius = qMin(width(), height()) / 2.0 - 1.0;
    painter.setPen(QPen(look::controls::JOYSTICK_RIM, 2.0));
    painter.setBrush(look::controls::JOYSTICK_BASE);
    painter.drawEllipse(centre, base_radius, base_radius);
    const double knob_radius = base_radius * 0.38;
    painter.setPen(Qt::NoPen);
    painter.setBrush(look::controls::JOYSTICK_KNOB);
    // The same reach as in _steer_to, so the knob's centre stays under the finger until the value
    // is cut to the circle.
    painter.drawEllipse(centre + _value * _radius(), knob_radius, knob_radius);
}

} // namespace controls
