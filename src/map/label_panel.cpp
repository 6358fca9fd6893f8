/*
 * Draws one line of text over an optional rounded box, either through the scene's item cache or,
 * when another layer draws the panel, from a picture kept here. Setters of the look return early
 * on an equal value; otherwise they drop what the change makes stale, raise the revision and ask
 * for a repaint. Both drawing routes end in paint_content, so they show the same panel. A new text
 * or font doesn't resize the panel: a caller that wants it to fit reads label_size and then calls
 * set_size.
 */
#include "map/label_panel.h"

#include "look/fonts.h"
#include "look/palette.h"
#include "map/outlined_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace map {

LabelPanel::LabelPanel(QGraphicsItem* parent)
    : QGraphicsObject(parent), _font(look::ui_font(12)), _text_colour(look::theme::TEXT) {
    // Item coordinates, not device ones: the cache survives the pop-out
    // scaling and the fly-out's turning and works on any paint device.
    setCacheMode(QGraphicsItem::ItemCoordinateCache);
}

void LabelPanel::set_text(const QString& text) {
    if (text == _text) {
        return;
    }
    _text = text;
    // Only the text and the font enter the measurement, so the other setters leave the measured
    // size standing.
    _label_size.reset();
    _cached = QImage();
    ++_look_revision;
    update();
}

void LabelPanel::set_font(const QFont& font) {
    if (font == _font) {
        return;
    }
    _font = font;
    _label_size.reset();
    _cached = QImage();
    ++_look_revision;
    update();
}

void LabelPanel::set_text_color(const QColor& colour) {
    if (colour == _text_colour) {
        return;
    }
    _text_colour = colour;
    _cached = QImage();
    ++_look_revision;
    update();
}

void LabelPanel::set_style(const Style& style) {
    if (style == _style) {
        return;
    }
    _style = style;
    _cached = QImage();
    ++_look_revision;
    update();
}

QSizeF LabelPanel::label_size() const {
    // Measuring shapes the text; a marker asks at every update.
    if (!_label_size.has_value()) {
        // Rounded up to whole units so that the text isn't cut: 41.2 by 14.5 becomes 42 by 15. An
        // empty text has width 0 but still a line's height.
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
    // Must come before _size changes, because the scene still has to find and clear the item by
    // its old rectangle.
    prepareGeometryChange();
    _size = size;
    _cached = QImage();
    ++_look_revision;
    // The pop-outs scale about the panel's centre.
    setTransformOriginPoint(size.width() / 2.0, size.height() / 2.0);
    update();
}

QRectF LabelPanel::boundingRect() const {
    return {QPointF(), _size};
}

void LabelPanel::set_text_outline(const QColor& colour, double outline_px) {
    if (colour == _outline_colour && outline_px == _outline_px) {
        return;
    }
    _outline_colour = colour;
    _outline_px = outline_px;
    _cached = QImage();
    ++_look_revision;
    update();
}

void LabelPanel::set_drawn_by_layer(bool drawn_by_layer) {
    if (drawn_by_layer == _drawn_by_layer) {
        return;
    }
    // The revision and the kept picture stay as they are, since the look is the same whoever draws
    // it.
    _drawn_by_layer = drawn_by_layer;
    // The scene's cache would keep what it drew before.
    setCacheMode(drawn_by_layer ? QGraphicsItem::NoCache : QGraphicsItem::ItemCoordinateCache);
    update();
}

void LabelPanel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!_drawn_by_layer) {
        paint_content(*painter);
    }
}

void LabelPanel::paint_content(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(), _size);
    if (_style.background.alpha() > 0 || (_style.border_width > 0 && _style.border.alpha() > 0)) {
        // A pen is centred on its path, so the box shrinks by half the border to keep the stroke
        // inside _size: a border of 3 moves each side in by 1.5.
        const double inset = _style.border_width / 2.0;
        if (_style.border_width > 0) {
            QPen pen(_style.border);
            pen.setWidthF(_style.border_width);
            painter.setPen(pen);
        } else {
            // A pen of width 0 would still draw a one-pixel line in Qt.
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(_style.background);
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), _style.corner_radius,
                                _style.corner_radius);
    }
    if (_outline_px > 0.0) {
        OutlinedText{_text, _font, _text_colour, _outline_colour, _outline_px}.draw(painter, box);
    } else {
        painter.setFont(_font);
        painter.setPen(_text_colour);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, _text);
    }
    painter.restore();
}

void LabelPanel::paint_cached(QPainter& painter) const {
    // The picture is sized in device pixels to stay sharp: 50 by 20 at a ratio of 1.5 gives 75 by
    // 30. The painter's own scale isn't counted, so a scaled panel stretches the same picture.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(static_cast<int>(std::ceil(_size.width() * ratio)),
                       static_cast<int>(std::ceil(_size.height() * ratio)));
    if (pixels.isEmpty()) {
        return;
    }
    // The setters leave a null image of size 0 by 0, so this one test catches both a changed look
    // and a ratio that needs another pixel count.
    if (_cached.size() != pixels) {
        _cached = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        _cached.setDevicePixelRatio(ratio);
        // A new QImage holds uninitialised pixels, which would show wherever the panel draws
        // nothing.
        _cached.fill(Qt::transparent);
        QPainter into(&_cached);
        paint_content(into);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(), _size), _cached);
    painter.restore();
}

QImage LabelPanel::text_coverage() const {
    return OutlinedText{_text, _font, Qt::white}.fill_coverage(_size);
}

} // namespace map
