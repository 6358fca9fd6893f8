#pragma once

#include "map/characters/character_figure.h"

namespace map::characters {

// A figure whose legs swing through a walk cycle: "walk" and "run" loop the
// cycle with a stride of their own, and "RESET" brings the legs back together
// from wherever they were. The kinds differ only in how they draw the pose.
class StridingFigure : public CharacterFigure {
    Q_OBJECT
public:
    // How long one cycle lasts and how far the legs swing, walking and running.
    struct Gait {
        int walk_ms;
        double walk_stride;
        int run_ms;
        double run_stride;
    };

    StridingFigure(const Gait& gait, platform::RandomSource& random,
                   QGraphicsItem* parent = nullptr);

    [[nodiscard]] QString current_animation() const override;
    [[nodiscard]] AnimationPlayer& animation_player() { return *_player; }
    // How far the walk cycle has swung the legs (0 at rest).
    [[nodiscard]] double stride() const { return _stride; }

protected:
    void choose_external_animation() override;
    void play_on(AnimationPlayer& player, const QString& name) override;
    // Local-input animation once the figure has moved; move_names are the
    // animations that count as moving.
    void animate_locally(QPointF direction, const QStringList& move_names);

    // Where in the cycle the legs are, from 0 to 1.
    [[nodiscard]] double cycle() const { return _cycle; }

private:
    void set_cycle(double cycle, double stride);

    AnimationPlayer* _player = nullptr;
    double _cycle = 0.0;
    double _stride = 0.0;
    double _reset_from = 0.0;
};

} // namespace map::characters
