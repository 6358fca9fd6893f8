#pragma once

#include <QGraphicsItem>
#include <QPolygonF>

namespace map {

// A thin white circle around the player's own figure: the suspicion radius
// or the bomb placing range. The item spans 2r x 2r; its owner places it at
// (-r, -r) so that it is centred on the marker's origin.
class RadiusCircle final : public QGraphicsItem {
public:
    static constexpr int CIRCLE_POINTS = 64;

    explicit RadiusCircle(QGraphicsItem* parent = nullptr);

    // Stored as at least 1; redraws when it changes.
    void set_radius_px(double radius_px);
    [[nodiscard]] double radius_px() const { return _radius_px; }
    [[nodiscard]] QSizeF minimum_size() const { return {2.0 * _radius_px, 2.0 * _radius_px}; }

    // The outline as drawn: radius r - 0.5 around (r, r), 64 steps from 0 to
    // a full turn.
    [[nodiscard]] QPolygonF outline() const;

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    double _radius_px = 50.0;
};

} // namespace map
