#pragma once

#include "map/characters/striding_figure.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>

namespace map::characters {

// A paper-cutout figure of four coloured rectangles (body, head and two legs)
// in one random hue. In local-input mode it moves as a solid body and slides
// along the items it meets.
class CharacterCutout final : public StridingFigure {
    Q_OBJECT
public:
    // Items with this data key set to true stop a cutout that moves itself.
    static constexpr int SOLID_KEY = 0x5011d;

    // The rectangles, in figure units around the figure's point.
    static constexpr double K = ART_SCALE;
    static constexpr QRectF BODY_RECT{-10.0 * K, -10.0 * K, 20.0 * K, 18.0 * K};
    static constexpr QRectF HEAD_RECT{-8.0 * K, -24.0 * K, 16.0 * K, 14.0 * K};
    static constexpr QRectF LEG_L_RECT{-7.5 * K, 6.0 * K, 6.0 * K, 12.0 * K};
    static constexpr QRectF LEG_R_RECT{1.5 * K, 6.0 * K, 6.0 * K, 12.0 * K};

    explicit CharacterCutout(platform::RandomSource& random, QGraphicsItem* parent = nullptr);

    void set_random_color() override;
    [[nodiscard]] QString kind_name() const override { return QStringLiteral("CharacterCutout"); }

    [[nodiscard]] double base_hue() const { return _hue; }
    [[nodiscard]] QColor body_color() const { return _body; }
    [[nodiscard]] QColor leg_color() const { return _leg; }
    [[nodiscard]] QColor head_color() const { return _head; }

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void move_locally(QPointF direction, double step_sec) override;

private:
    void render_parts();
    [[nodiscard]] bool blocked_at(QPointF position);

    double _hue = 0.0;
    QColor _body;
    QColor _leg;
    QColor _head;
    QPixmap _body_pixmap;
    QPixmap _head_pixmap;
    QPixmap _leg_pixmap;
};

} // namespace map::characters
