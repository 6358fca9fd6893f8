/*
 * Plays a block figure as a flip-book: eight poses are rendered and hue-shifted ahead of time, and
 * looping animations only choose which one is shown. Animation values arrive in show_frame(),
 * which stores the index that paint() uses to pick a pixmap. Both movement paths end either in
 * stand() or in a named loop of the shared player. The pixmaps must stay in the order of the pose
 * table, because the frame index addresses both.
 */
#include "map/characters/square_display.h"

#include "map/characters/animation_player.h"
#include "map/characters/figure_art.h"
#include "platform/random_source.h"

#include <QPainter>
#include <QVariantAnimation>

#include <array>

namespace map::characters {

namespace {

struct FramePose {
    double stretch_x;
    double stretch_y;
    double lift;
};

// Walk frames, then run frames: squash on landing, stretch in the hop.
constexpr std::array<FramePose, 2 * SquareDisplay::FRAMES_PER_ANIMATION> POSES{{
    {1.0, 1.0, 0.0},
    {1.07, 0.92, 0.0},
    {0.95, 1.06, 2.5},
    {0.98, 1.02, 1.0},
    {1.12, 0.86, 0.0},
    {0.9, 1.12, 5.0},
    {0.94, 1.06, 3.5},
    {1.03, 0.97, 1.0},
}};

// The end value lies one past the last frame so that each of the four gets an equal quarter of the
// loop: 480 ms gives 120 ms a frame, 300 ms gives 75. Ending on the last frame would show it only
// for an instant.
QVariantAnimation* frame_animation(int first_frame, int duration_ms) {
    auto* animation = new QVariantAnimation;
    animation->setStartValue(static_cast<double>(first_frame));
    animation->setEndValue(static_cast<double>(first_frame + SquareDisplay::FRAMES_PER_ANIMATION));
    animation->setDuration(duration_ms);
    animation->setLoopCount(-1);
    return animation;
}

} // namespace

SquareDisplay::SquareDisplay(platform::RandomSource& random, QGraphicsItem* parent)
    : CharacterFigure(random, parent), _sprite(new AnimationPlayer(this)) {
    const auto follow = [this](int first) {
        return [this, first](const QVariant& v) {
            // The end value wraps to the first frame of the loop.
            const int frame = static_cast<int>(v.toDouble());
            // For the run loop first is 4: a value of 7.9 shows frame 7, and the end value 8.0
            // gives 4 + 4 % 4, frame 4 again.
            show_frame(first + (frame - first) % FRAMES_PER_ANIMATION);
        };
    };
    auto* walk = frame_animation(0, 480);
    connect(walk, &QVariantAnimation::valueChanged, this, follow(0));
    auto* run = frame_animation(FRAMES_PER_ANIMATION, 300);
    connect(run, &QVariantAnimation::valueChanged, this, follow(FRAMES_PER_ANIMATION));
    _sprite->add(QStringLiteral("walk"), walk);
    _sprite->add(QStringLiteral("run"), run);
    set_random_color();
}

void SquareDisplay::set_random_color() {
    _hue_offset = random().uniform();
    _frames.clear();
    const QString svg = QString::fromLatin1(FigureArt::SQUARE_SVG);
    for (const FramePose& pose : POSES) {
        const ArtPart& art =
            FigureArt::frame(svg, pose.stretch_x, pose.stretch_y, pose.lift, ART_DEVICE_SCALE);
        _frames.append(figure_pixmap(hue_shifted(art.image, _hue_offset), DEVICE_SCALE));
        // One offset serves the whole set: the last pass leaves its value, and paint() uses it for
        // whichever frame is shown.
        _frame_offset = art.offset * ART_SCALE;
    }
    update();
}

void SquareDisplay::play_death() {
    CharacterFigure::play_death();
    _sprite->stop();
}

QString SquareDisplay::current_animation() const {
    return _sprite->current();
}

void SquareDisplay::show_frame(int index) {
    // The animations report many values within one frame's time; only a change of index is worth a
    // repaint.
    if (index == _frame) {
        return;
    }
    _frame = index;
    update();
}

void SquareDisplay::stand() {
    // The loop stops first, so that it cannot replace the rest frame with its next value.
    _sprite->stop();
    show_frame(0);
}

void SquareDisplay::choose_external_animation() {
    if (!pending_is_moving()) {
        stand();
        return;
    }
    const QString wanted = pending_running() ? QStringLiteral("run") : QStringLiteral("walk");
    // Playing only on a change lets a running loop carry on instead of being asked to start anew
    // at each update.
    if (_sprite->current() != wanted) {
        _sprite->play(wanted);
    }
}

void SquareDisplay::move_locally(QPointF direction, double step_sec) {
    setPos(pos() + direction * WALK_SPEED * step_sec);
    // Local movement knows only standing and walking; the run loop is chosen by the external path
    // alone.
    if (is_zero(direction)) {
        stand();
    } else if (_sprite->current() != QLatin1String("walk")) {
        _sprite->play(QStringLiteral("walk"));
    }
}

QRectF SquareDisplay::boundingRect() const {
    return QRectF(-26.0 * ART_SCALE, -37.0 * ART_SCALE, 52.0 * ART_SCALE, 60.0 * ART_SCALE);
}

void SquareDisplay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->drawPixmap(_frame_offset, _frames.at(_frame));
}

} // namespace map::characters
