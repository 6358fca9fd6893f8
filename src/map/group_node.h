#pragma once

#include <QGraphicsObject>

namespace map {

// An item that draws nothing and only groups its children, so that they move,
// turn, mirror, scale and fade together (a pivot, an anchor, a layer).
class GroupNode final : public QGraphicsObject {
    Q_OBJECT
public:
    explicit GroupNode(QGraphicsItem* parent = nullptr) : QGraphicsObject(parent) {
        setFlag(QGraphicsItem::ItemHasNoContents);
    }

    [[nodiscard]] QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

} // namespace map
