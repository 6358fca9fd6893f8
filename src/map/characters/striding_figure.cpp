/*
 * Turns timed animations into two numbers, the place in the walk cycle and the stride, from which
 * subclasses draw their pose. Walking and running sweep the cycle at a fixed stride, while the
 * reset holds the cycle still and shrinks the stride. All three write through set_cycle(), which
 * also asks for the repaint.
 */
#include "map/characters/striding_figure.h"

#include "map/characters/animation_player.h"

#include <QStringList>
#include <QVariantAnimation>

namespace map::characters {

namespace {

QVariantAnimation* cycle_animation(int duration_ms) {
    auto* animation = new QVariantAnimation;
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration_ms);
    animation->setLoopCount(-1);
    return animation;
}

} // namespace

StridingFigure::StridingFigure(const Gait& gait, platform::RandomSource& random,
                               QGraphicsItem* parent)
    : CharacterFigure(random, parent), _player(new AnimationPlayer(this)) {
    auto* walk = cycle_animation(gait.walk_ms);
    // The stride is copied into the handler, so the gait passed to the constructor need not
    // outlive it.
    connect(
        walk, &QVariantAnimation::valueChanged, this,
        [this, stride = gait.walk_stride](const QVariant& v) { set_cycle(v.toDouble(), stride); });
    auto* run = cycle_animation(gait.run_ms);
    connect(
        run, &QVariantAnimation::valueChanged, this,
        [this, stride = gait.run_stride](const QVariant& v) { set_cycle(v.toDouble(), stride); });
    // The rest pose: the legs come back together from wherever they were.
    auto* reset = new QVariantAnimation;
    reset->setStartValue(1.0);
    reset->setEndValue(0.0);
    reset->setDuration(120);
    // The animation runs a factor from 1 to 0 over the stride held at the start: from a run at 1.7
    // the legs pass 0.85 halfway and end at 0.
    connect(reset, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { set_cycle(_cycle, _reset_from * v.toDouble()); });
    _player->add(QStringLiteral("walk"), walk);
    _player->add(QStringLiteral("run"), run);
    _player->add(QStringLiteral("RESET"), reset);
}

QString StridingFigure::current_animation() const {
    return _player->current();
}

void StridingFigure::play_on(AnimationPlayer& player, const QString& name) {
    if (name == QLatin1String("RESET")) {
        // This must be taken before playing, because the reset itself overwrites _stride. A reset
        // begun again at 0.85 continues from there without a jump.
        _reset_from = _stride;
    }
    player.play(name);
}

void StridingFigure::set_cycle(double cycle, double stride) {
    _cycle = cycle;
    _stride = stride;
    update();
}

void StridingFigure::choose_external_animation() {
    choose_player_animation(*_player);
}

void StridingFigure::animate_locally(QPointF direction, const QStringList& move_names) {
    animate_local_player(*_player, !is_zero(direction), move_names);
}

} // namespace map::characters
