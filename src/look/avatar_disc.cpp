/*
 * Draws the filled circle and works out the colour and size of the number over it; drawing the
 * text itself is left to the caller.
 */
#include "look/avatar_disc.h"

#include "look/fonts.h"
#include "look/palette.h"

#include <QFontMetrics>
#include <QPainter>

namespace look::avatar_disc {

QColor number_colour(bool highlight) {
    return highlight ? theme::BLACK : theme::TEXT;
}

QFont number_font(const QString& text) {
    QFont font = ui_font(NUMBER_PIXEL_SIZE, true);
    const int room = SIZE - 2 * NUMBER_SIDE_MARGIN;
    // The room is 30 - 2 * 2 = 26 pixels; text still wider at 7 pixels keeps that size and
    // overflows.
    while (font.pixelSize() > SMALLEST_NUMBER_PIXEL_SIZE &&
           QFontMetrics(font).horizontalAdvance(text) > room) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

void paint_disc(QPainter& painter, const QColor& colour) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(RADIUS, RADIUS), RADIUS, RADIUS);
}

} // namespace look::avatar_disc
