#pragma once

#include <QGraphicsView>
#include <QPixmap>

#include <functional>

namespace map {

// The view of the map's scene: one scene unit is one pixel of the map area,
// the scene rectangle follows the view's size, and nothing scrolls. Only
// what the items changed is repainted, as one rectangle per pass, and the
// ground is drawn once per size.
class MapCanvas final : public QGraphicsView {
    Q_OBJECT
public:
    explicit MapCanvas(QWidget* parent = nullptr);

    // The map area in pixels.
    [[nodiscard]] QSize area_size() const { return viewport()->size(); }
    // Where the world lies in the area: the floor is drawn there, and the
    // rest of the area, where the world's shape leaves room, is a plain bar.
    // An empty rectangle (as at first) gives the floor the whole area.
    void set_world_rect(const QRectF& rect);
    [[nodiscard]] QRectF world_rect() const { return _world_rect; }

    // Drawn over the ground and under every item, in the area's pixels, at
    // every repaint (the ground itself is cached); empty for nothing. Needs
    // the scene set.
    using Underlay = std::function<void(QPainter&)>;
    void set_underlay(Underlay underlay);
    // Repaints part of the underlay (in the area's pixels), or all of it
    // for a null rectangle.
    void update_underlay(const QRectF& rect = QRectF());

    // While held, the scene's changes paint nothing by themselves: a sync of
    // every figure between two frames would otherwise paint once on its own
    // and once more with the frame's smoothing. Releasing repaints dirty
    // (in scene units) or, when full, the whole area; from then on the items'
    // changes repaint the one rectangle around them again.
    void hold_scene_updates();
    void release_scene_updates(const QRectF& dirty, bool full);
    [[nodiscard]] bool scene_updates_held() const { return _held; }

signals:
    void area_resized(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void paint_ground(QSize size);

    QPixmap _ground;
    // Owned by the scene once added.
    QGraphicsItem* _underlay_item = nullptr;
    QRectF _world_rect;
    bool _held = false;
};

} // namespace map
