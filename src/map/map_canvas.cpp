#include "map/map_canvas.h"

#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>

namespace map {

MapCanvas::MapCanvas(QWidget* parent) : QGraphicsView(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The map panel repaints the whole map once at the end of every frame;
    // the scene's own change tracking would paint again for every batch of
    // changes (a sync, then the frame's smoothing).
    setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState |
                         QGraphicsView::DontAdjustForAntialiasing);
    setCacheMode(QGraphicsView::CacheBackground);
    setRenderHint(QPainter::TextAntialiasing);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void MapCanvas::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    const QSize size = viewport()->size();
    if (scene() != nullptr) {
        scene()->setSceneRect(0, 0, size.width(), size.height());
    }
    paint_ground(size);
    resetCachedContent();
    emit area_resized(size);
}

void MapCanvas::paint_ground(QSize size) {
    if (size.isEmpty()) {
        _ground = QPixmap();
        return;
    }
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient floor(0, 0, 0, size.height());
    floor.setColorAt(0.0, QColor(52, 86, 74));
    floor.setColorAt(1.0, QColor(38, 66, 60));
    painter.fillRect(image.rect(), floor);
    // Soft tiles, a world grid of 40 units, so that movement reads at a glance.
    const double step = size.width() / 16.0;
    painter.setPen(QPen(QColor(255, 255, 255, 18), 1.0));
    for (double x = step; x < size.width(); x += step) {
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    }
    for (double y = step; y < size.height(); y += step) {
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    }
    // A gentle vignette keeps the eye on the middle.
    QRadialGradient vignette(QPointF(size.width() / 2.0, size.height() / 2.0), size.width() * 0.7);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 90));
    painter.fillRect(image.rect(), vignette);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
    painter.end();
    _ground = QPixmap::fromImage(image);
}

void MapCanvas::drawBackground(QPainter* painter, const QRectF& rect) {
    if (_ground.isNull()) {
        painter->fillRect(rect, QColor(38, 66, 60));
        return;
    }
    painter->drawPixmap(rect, _ground, rect);
}

} // namespace map
