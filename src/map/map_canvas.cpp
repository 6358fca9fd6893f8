#include "map/map_canvas.h"

#include "look/palette.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

namespace map {

namespace {

// The underlay as the scene's lowest item, so that it is painted anew with
// the items while the ground stays cached.
class UnderlayItem final : public QGraphicsItem {
public:
    static constexpr double Z = -1.0e6;

    explicit UnderlayItem(MapCanvas::Underlay paint) : _paint(std::move(paint)) { setZValue(Z); }

    [[nodiscard]] QRectF boundingRect() const override {
        return scene() != nullptr ? scene()->sceneRect() : QRectF();
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        _paint(*painter);
    }
    // The scene's rectangle changed.
    void refit() { prepareGeometryChange(); }

private:
    MapCanvas::Underlay _paint;
};

} // namespace

MapCanvas::MapCanvas(QWidget* parent) : QGraphicsView(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The items ask for their own repaints; the view paints, once per
    // event-loop pass, the one rectangle that holds every change, so a
    // still map paints nothing and one walking figure repaints only where
    // it walks. (Many small regions would cost more to clip than to paint.)
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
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
    if (_underlay_item != nullptr) {
        static_cast<UnderlayItem*>(_underlay_item)->refit();
    }
    paint_ground(size);
    resetCachedContent();
    emit area_resized(size);
}

void MapCanvas::set_world_rect(const QRectF& rect) {
    if (rect != _world_rect) {
        _world_rect = rect;
        paint_ground(viewport()->size());
        resetCachedContent();
    }
}

void MapCanvas::paint_ground(QSize size) {
    if (size.isEmpty()) {
        _ground = QPixmap();
        return;
    }
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Beside a world of another shape than the area: a plain bar in the
    // panel's own colour.
    painter.fillRect(image.rect(), look::ground::BACKDROP);
    const QRectF world = _world_rect.isEmpty() ? QRectF(image.rect()) : _world_rect;
    painter.setClipRect(world);
    QLinearGradient floor(world.topLeft(), world.bottomLeft());
    floor.setColorAt(0.0, look::ground::FLOOR_TOP);
    floor.setColorAt(1.0, look::ground::FLOOR_BOTTOM);
    painter.fillRect(world, floor);
    // Soft tiles, sixteen across the world (40 units of a 640-unit world),
    // so that movement reads at a glance.
    const double step = world.width() / 16.0;
    painter.setPen(QPen(look::ground::GRID, 1.0));
    for (double x = world.left() + step; x < world.right(); x += step) {
        painter.drawLine(QPointF(x, world.top()), QPointF(x, world.bottom()));
    }
    for (double y = world.top() + step; y < world.bottom(); y += step) {
        painter.drawLine(QPointF(world.left(), y), QPointF(world.right(), y));
    }
    // A gentle vignette keeps the eye on the middle.
    QRadialGradient vignette(world.center(), std::max(world.width(), world.height()) * 0.7);
    vignette.setColorAt(0.55, look::ground::VIGNETTE_CLEAR);
    vignette.setColorAt(1.0, look::ground::VIGNETTE_EDGE);
    painter.fillRect(world, vignette);
    painter.setPen(QPen(look::ground::EDGE, 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(world.adjusted(1, 1, -1, -1));
    painter.end();
    _ground = QPixmap::fromImage(image);
}

void MapCanvas::set_underlay(Underlay underlay) {
    delete _underlay_item;
    _underlay_item = nullptr;
    if (underlay && scene() != nullptr) {
        _underlay_item = new UnderlayItem(std::move(underlay));
        scene()->addItem(_underlay_item);
    }
    viewport()->update();
}

void MapCanvas::update_underlay(const QRectF& rect) {
    if (_underlay_item != nullptr) {
        _underlay_item->update(rect);
    }
}

void MapCanvas::hold_scene_updates() {
    _held = true;
    setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
}

void MapCanvas::release_scene_updates(const QRectF& dirty, bool full) {
    if (!_held) {
        return;
    }
    _held = false;
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    if (full) {
        viewport()->update();
    } else if (!dirty.isEmpty()) {
        // Two pixels for antialiased edges, which the view does not add.
        viewport()->update(mapFromScene(dirty).boundingRect().adjusted(-2, -2, 2, 2));
    }
}

void MapCanvas::drawBackground(QPainter* painter, const QRectF& rect) {
    if (_ground.isNull()) {
        painter->fillRect(rect, look::ground::FLOOR_BOTTOM);
        return;
    }
    painter->drawPixmap(rect, _ground, rect);
}

} // namespace map
