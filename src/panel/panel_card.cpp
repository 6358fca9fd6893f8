#include "panel/panel_card.h"

#include <QPainter>
#include <QPen>

namespace panel {

PanelCard::PanelCard(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
}

void PanelCard::set_look(const QColor& fill, const QColor& border, int border_width,
                         double corner_radius) {
    _fill = fill;
    _border = border;
    _border_width = border_width;
    _corner_radius = corner_radius;
    update();
}

void PanelCard::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(_fill);
    if (_border_width > 0) {
        painter.setPen(QPen(_border, _border_width));
    } else {
        painter.setPen(Qt::NoPen);
    }
    // The pen is centred on the outline: inset by half its width to keep it
    // whole inside the widget.
    const double inset = _border_width / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), _corner_radius,
                            _corner_radius);
}

} // namespace panel
