/*
 * Turns one line of text into a vector path and paints it in two layers, first a stroked band and
 * then the fill. The coverage picture takes its path from the same helper as the drawing, so for
 * boxes of one size the glyphs sit at the same place in both.
 */
#include "map/outlined_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace map {

namespace {

// The glyphs of one line, centred in box as Qt centres a single line.
QPainterPath glyphs(const QString& text, const QFont& font, const QRectF& box) {
    const QFontMetricsF metrics(font);
    const double x = box.left() + (box.width() - metrics.horizontalAdvance(text)) / 2.0;
    // addText wants the baseline, not the top: in a box 40 high, a height of 20 and an ascent of
    // 15 put it at 10 + 15 = 25.
    const double baseline = box.top() + (box.height() - metrics.height()) / 2.0 + metrics.ascent();
    QPainterPath path;
    path.addText(QPointF(x, baseline), font, text);
    return path;
}

} // namespace

void OutlinedText::draw(QPainter& painter, const QRectF& box) const {
    if (text.isEmpty()) {
        return;
    }
    const QPainterPath path = glyphs(text, font, box);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (outline_px > 0.0 && outline.alpha() > 0) {
        // The pen is centred on the glyph edge: twice the reach outside.
        QPen pen(outline, 2.0 * outline_px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    // Filled after the stroke, since the pen's inner half covers the glyph edges and would thin
    // the letters.
    painter.fillPath(path, fill);
    painter.restore();
}

QImage OutlinedText::fill_coverage(const QSizeF& box) const {
    QImage coverage(
        QSize(static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height()))),
        QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared first.
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(glyphs(text, font, QRectF(QPointF(), box)), Qt::white);
    return coverage;
}

} // namespace map
