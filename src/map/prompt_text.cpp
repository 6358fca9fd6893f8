#include "map/prompt_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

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
    update();
}

void PromptText::set_text_font(const QFont& font) {
    _look.font = font;
    updateGeometry();
    update();
}

void PromptText::set_fill(const QColor& colour) {
    if (colour == _look.fill) {
        return;
    }
    _look.fill = colour;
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
    _look.draw(painter, rect());
}

} // namespace map
