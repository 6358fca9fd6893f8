#include "map/prompt_text.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace map {

PromptText::PromptText(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _look.fill = Qt::white;
    _look.outline = outline_colour();
    _look.outline_px = OUTLINE_PX;
}

void PromptText::set_text(const QString& text) {
    if (text == _look.text) {
        return;
    }
    _look.text = text;
    updateGeometry();
    _changed();
}

void PromptText::set_text_font(const QFont& font) {
    _look.font = font;
    updateGeometry();
    _changed();
}

void PromptText::set_fill(const QColor& colour) {
    if (colour == _look.fill) {
        return;
    }
    _look.fill = colour;
    _changed();
}

void PromptText::_changed() {
    _picture = QPixmap();
    update();
}

QSize PromptText::sizeHint() const {
    const QFontMetricsF metrics(_look.font);
    const double band = 2.0 * std::ceil(OUTLINE_PX);
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(_look.text) + band)),
            static_cast<int>(std::ceil(metrics.height() + band))};
}

QSize PromptText::minimumSizeHint() const {
    return sizeHint();
}

QImage PromptText::fill_coverage() const {
    return _look.fill_coverage(size());
}

void PromptText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A fade (the banner's blinking) shows the text through a picture that
    // Qt renders anew at every step of the fade, stroking every glyph each
    // time. Rendered into that picture, a picture of our own kept until the
    // text changes gives the same pixels for a blit. Unfaded, the text is
    // drawn straight onto what lies behind it.
    const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(graphicsEffect());
    if (fade == nullptr || !fade->isEnabled() || qFuzzyIsNull(fade->opacity() - 1.0)) {
        _look.draw(painter, rect());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    if (_picture.size() != pixels || _picture.devicePixelRatio() != ratio) {
        _picture = QPixmap(pixels);
        _picture.setDevicePixelRatio(ratio);
        _picture.fill(Qt::transparent);
        QPainter into(&_picture);
        _look.draw(into, QRectF(QPointF(), QSizeF(size())));
    }
    painter.drawPixmap(QPoint(), _picture);
}

} // namespace map
