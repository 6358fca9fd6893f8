#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QImage;
class QPainter;

namespace map {

// One line of text drawn as glyph outlines: the fill, and around it a dark
// band that keeps the text readable whatever lies behind it (a bright bar,
// a tinted map, a figure). The band counts as the text's own background.
struct OutlinedText {
    QString text;
    QFont font;
    QColor fill;
    QColor outline = Qt::transparent;
    // How far the band reaches outside the glyphs, in pixels; 0 draws none.
    double outline_px = 0.0;

    // Draws the line centred in box.
    void draw(QPainter& painter, const QRectF& box) const;
    // The glyphs alone, opaque white where they cover a pixel and nothing
    // elsewhere, centred in a picture of the box's size: where the fill lies.
    [[nodiscard]] QImage fill_coverage(const QSizeF& box) const;
};

} // namespace map
