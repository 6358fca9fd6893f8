#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QPolygonF>

namespace map {

// A full ring in one colour around the preferred bomb target and the other
// figures in bomb range. Same size and place as the bomb countdown ring.
class TargetRing final : public QGraphicsItem {
public:
    static constexpr int ARC_POINTS = 48;
    static constexpr double OPACITY = 0.8;

    explicit TargetRing(QGraphicsItem* parent = nullptr);

    // Redraws when the colour changes.
    void set_ring_color(const QColor& colour);
    [[nodiscard]] QColor ring_color() const { return _colour; }

    // The closed band the ring fills: 49 points on the outer circle, then 49
    // on the inner one in reverse.
    [[nodiscard]] static const QPolygonF& ring_polygon();

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QColor _colour = QColor::fromRgbF(0.0, 1.0, 0.0, 1.0);
};

} // namespace map
