#pragma once

#include "map/characters/striding_figure.h"

#include <QPixmap>
#include <QPointF>

namespace map::characters {

// A small robot drawn from the parts of its vector art (head, body, arms and
// legs), all turned by one hue offset of its own. The shifted parts are made
// once per figure and blitted every frame.
class RobotDisplay final : public StridingFigure {
    Q_OBJECT
public:
    explicit RobotDisplay(platform::RandomSource& random, QGraphicsItem* parent = nullptr);

    void set_random_color() override;
    [[nodiscard]] QString kind_name() const override { return QStringLiteral("RobotDisplay"); }

    [[nodiscard]] double hue_offset() const { return _hue_offset; }

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void move_locally(QPointF direction, double step_sec) override;

private:
    struct Part {
        QPixmap pixmap;
        QPointF offset;
    };
    [[nodiscard]] Part shifted_part(const QString& element_id) const;

    double _hue_offset = 0.0;
    Part _head;
    Part _body;
    Part _arm;
    Part _leg;
};

} // namespace map::characters
