#pragma once

#include "look/palette.h"

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QPolygonF>

namespace map {

// A full ring in one colour around the preferred bomb target and the other
// figures in bomb range. Same size and place as the bomb countdown ring. The
// ring of a figure merely in range is dashed, so the two kinds stay apart for
// a player who cannot tell their colours apart.
class TargetRing final : public QGraphicsItem {
public:
    static constexpr int ARC_POINTS = 48;
    static constexpr double OPACITY = 0.8;
    // A dashed ring: this many dashes, each followed by a gap of
    // DASH_GAP_SHARE of its turn.
    static constexpr int DASH_COUNT = 12;
    static constexpr double DASH_GAP_SHARE = 0.4;

    enum class Pattern { solid, dashed };

    explicit TargetRing(QGraphicsItem* parent = nullptr);

    // Redraws when the colour changes.
    void set_ring_color(const QColor& colour);
    [[nodiscard]] QColor ring_color() const { return _colour; }
    void set_pattern(Pattern pattern);
    [[nodiscard]] Pattern pattern() const { return _pattern; }

    // The closed band the ring fills: 49 points on the outer circle, then 49
    // on the inner one in reverse.
    [[nodiscard]] static const QPolygonF& ring_polygon();
    // The dashes of the dashed ring, clockwise from 12 o'clock.
    [[nodiscard]] static const QList<QPolygonF>& dash_polygons();

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QColor _colour = look::rings::TARGET_RING_INITIAL;
    Pattern _pattern = Pattern::solid;
};

} // namespace map
