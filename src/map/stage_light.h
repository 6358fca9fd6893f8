#pragma once

#include <QGraphicsItem>

namespace map {

// The soft pool of light under the player's own figure, so the player finds
// it among look-alikes at a glance.
class StageLight final : public QGraphicsItem {
public:
    static constexpr double WIDTH = 56.0;
    static constexpr double HEIGHT = 20.0;

    explicit StageLight(QGraphicsItem* parent = nullptr);

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

} // namespace map
