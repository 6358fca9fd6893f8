/*
 * A button with its own path for touches, while other events, the mouse included, go to
 * QAbstractButton. Both paths end in the button's down state and the pressed and released signals,
 * and painting reads that same state.
 */
#include "controls/touch_button.h"

#include "look/palette.h"

#include "controls/touch_button_image.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTouchEvent>

namespace controls {

TouchButton::TouchButton(const QString& object_name, const QString& caption, QString action,
                         QWidget* parent)
    : QAbstractButton(parent), _action(std::move(action)) {
    setObjectName(object_name);
    setText(caption);
    // Qt delivers touch events only to widgets that have this attribute.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::NoFocus);
    QFont caption_font = font();
    caption_font.setPixelSize(18);
    caption_font.setBold(true);
    setFont(caption_font);
}

void TouchButton::set_normal_image(const QImage& image) {
    _normal_image = image;
    update();
}

QSize TouchButton::sizeHint() const {
    // Multiplied before the whole-number division: 100 * 4 / 5 gives a side of 80.
    return {MOBILE_BTN_DIAMETER * 4 / 5, MOBILE_BTN_DIAMETER * 4 / 5};
}

bool TouchButton::event(QEvent* event) {
    switch (event->type()) {
    // Accepting the begin keeps the rest of this touch coming here and stops Qt from turning it
    // into mouse events, which would work the button a second time.
    case QEvent::TouchBegin:
        _set_held(true);
        event->accept();
        return true;
    // A finger that slides off still holds the button; the touch has to end or be cancelled to let
    // go.
    case QEvent::TouchUpdate:
        event->accept();
        return true;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        _set_held(false);
        event->accept();
        return true;
    default:
        return QAbstractButton::event(event);
    }
}

void TouchButton::_set_held(bool held) {
    // If the owner has already set the button up, the late end of the touch raises no second
    // released.
    if (isDown() == held) {
        return;
    }
    // QAbstractButton's own mouse handling raises pressed and released; a
    // touch does the same by hand.
    setDown(held);
    if (held) {
        emit pressed();
    } else {
        emit released();
    }
}

void TouchButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    // The largest centred square: a widget 100 wide and 80 high gets an 80 pixel disc starting at
    // x = 10.
    const QRect disc((width() - side) / 2, (height() - side) / 2, side, side);
    if (!_normal_image.isNull()) {
        painter.drawImage(disc, _normal_image);
    }
    if (isDown()) {
        // Held: the disc darkens under the finger.
        painter.setPen(Qt::NoPen);
        painter.setBrush(look::controls::BUTTON_PRESSED_SHADE);
        painter.drawEllipse(disc);
    }
    painter.setPen(look::controls::BUTTON_CAPTION);
    painter.drawText(disc, Qt::AlignCenter, text());
}

} // namespace controls
