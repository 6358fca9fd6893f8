#include "map/label_panel.h"

#include "map/map_theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace map {

LabelPanel::LabelPanel(QGraphicsItem* parent)
    : QGraphicsObject(parent), _font(theme::ui_font(12)), _text_colour(theme::text_colour()) {
    // Item coordinates, not device ones: the cache survives the pop-out
    // scaling and the fly-out's turning and works on any paint device.
    setCacheMode(QGraphicsItem::ItemCoordinateCache);
}

void LabelPanel::set_text(const QString& text) {
    if (text == _text) {
        return;
    }
    _text = text;
    _label_size.reset();
    update();
}

void LabelPanel::set_font(const QFont& font) {
    if (font == _font) {
        return;
    }
    _font = font;
    _label_size.reset();
    update();
}

void LabelPanel::set_text_color(const QColor& colour) {
    if (colour == _text_colour) {
        return;
    }
    _text_colour = colour;
    update();
}

void LabelPanel::set_style(const Style& style) {
    if (style == _style) {
        return;
    }
    _style = style;
    update();
}

QSizeF LabelPanel::label_size() const {
    // Measuring shapes the text; a marker asks at every update.
    if (!_label_size.has_value()) {
        const QFontMetricsF metrics(_font);
        _label_size =
            QSizeF(std::ceil(metrics.horizontalAdvance(_text)), std::ceil(metrics.height()));
    }
    return *_label_size;
}

void LabelPanel::set_size(QSizeF size) {
    if (size == _size) {
        return;
    }
    prepareGeometryChange();
    _size = size;
    // The pop-outs scale about the panel's centre.
    setTransformOriginPoint(size.width() / 2.0, size.height() / 2.0);
    update();
}

QRectF LabelPanel::boundingRect() const {
    return {QPointF(), _size};
}

void LabelPanel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(), _size);
    if (_style.background.alpha() > 0 || (_style.border_width > 0 && _style.border.alpha() > 0)) {
        const double inset = _style.border_width / 2.0;
        if (_style.border_width > 0) {
            QPen pen(_style.border);
            pen.setWidthF(_style.border_width);
            painter->setPen(pen);
        } else {
            painter->setPen(Qt::NoPen);
        }
        painter->setBrush(_style.background);
        painter->drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), _style.corner_radius,
                                 _style.corner_radius);
    }
    painter->setFont(_font);
    painter->setPen(_text_colour);
    painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, _text);
}

} // namespace map
