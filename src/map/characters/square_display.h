#pragma once

#include "map/characters/character_figure.h"

#include <QList>
#include <QPixmap>
#include <QPointF>

namespace map::characters {

// A soft square block played as an animated sprite: "walk" and "run" are
// loops of squash-and-stretch frames, all turned by one hue offset of its
// own when the figure is made.
class SquareDisplay final : public CharacterFigure {
    Q_OBJECT
public:
    static constexpr int FRAMES_PER_ANIMATION = 4;

    explicit SquareDisplay(platform::RandomSource& random, QGraphicsItem* parent = nullptr);

    void set_random_color() override;
    void play_death() override;
    [[nodiscard]] QString current_animation() const override;
    [[nodiscard]] QString kind_name() const override { return QStringLiteral("SquareDisplay"); }

    [[nodiscard]] double hue_offset() const { return _hue_offset; }
    // The frame shown: 0 is the rest frame, walk frames follow, then run frames.
    [[nodiscard]] int frame_index() const { return _frame; }

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void choose_external_animation() override;
    void move_locally(QPointF direction, double step_sec) override;

private:
    void show_frame(int index);
    void stand();

    AnimationPlayer* _sprite = nullptr;
    double _hue_offset = 0.0;
    QList<QPixmap> _frames;
    QPointF _frame_offset;
    int _frame = 0;
};

} // namespace map::characters
