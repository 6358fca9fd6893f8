#pragma once

#include "map/characters/character_figure.h"

#include <QPixmap>
#include <QPointF>

namespace map::characters {

// A small robot drawn from the parts of its vector art (head, body, arms and
// legs), all turned by one hue offset of its own. The shifted parts are made
// once per figure and blitted every frame.
class RobotDisplay final : public CharacterFigure {
    Q_OBJECT
public:
    explicit RobotDisplay(platform::RandomSource& random, QGraphicsItem* parent = nullptr);

    void set_random_color() override;
    [[nodiscard]] QString current_animation() const override;
    [[nodiscard]] QString kind_name() const override { return QStringLiteral("RobotDisplay"); }

    [[nodiscard]] double hue_offset() const { return _hue_offset; }
    [[nodiscard]] AnimationPlayer& animation_player() { return *_player; }
    [[nodiscard]] double stride() const { return _stride; }

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void choose_external_animation() override;
    void move_locally(QPointF direction, double step_sec) override;
    void play_on(AnimationPlayer& player, const QString& name) override;

private:
    struct Part {
        QPixmap pixmap;
        QPointF offset;
    };
    void set_cycle(double cycle, double stride);
    [[nodiscard]] Part shifted_part(const QString& element_id) const;

    AnimationPlayer* _player = nullptr;
    double _hue_offset = 0.0;
    Part _head;
    Part _body;
    Part _arm;
    Part _leg;
    double _cycle = 0.0;
    double _stride = 0.0;
    double _reset_from = 0.0;
};

} // namespace map::characters
