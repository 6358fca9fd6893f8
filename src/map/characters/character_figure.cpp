/*
 * Holds the state and decisions that the kinds of figure share. set_display_moving() only stores
 * values; fixed_update() acts on them through choose_external_animation() under external control,
 * and otherwise reads the held actions and calls move_locally(). The two helpers for an animation
 * player turn moving or standing into a change of animation, and only when the current one does
 * not already fit.
 */
#include "map/characters/character_figure.h"

#include "map/characters/animation_player.h"
#include "platform/random_source.h"

#include <QStringList>

#include <cmath>

namespace map::characters {

namespace {
constexpr double ZERO_TOLERANCE = 0.00001;
const QString WALK = QStringLiteral("walk");
const QString RUN = QStringLiteral("run");
const QString RESET = QStringLiteral("RESET");
} // namespace

CharacterFigure::CharacterFigure(platform::RandomSource& random, QGraphicsItem* parent)
    : QGraphicsObject(parent), _random(random) {}

CharacterFigure::~CharacterFigure() = default;

bool CharacterFigure::is_zero(QPointF v) {
    return std::abs(v.x()) <= ZERO_TOLERANCE && std::abs(v.y()) <= ZERO_TOLERANCE;
}

void CharacterFigure::set_display_moving(bool moving, QPointF direction, bool running) {
    _pending_moving = moving;
    // The zero test also guards the division; (3, 4) becomes (0.6, 0.8). Moving with a zero
    // direction keeps the moving flag, yet pending_is_moving() then reports standing.
    if (moving && !is_zero(direction)) {
        const double length = std::hypot(direction.x(), direction.y());
        _pending_direction = direction / length;
    } else {
        _pending_direction = QPointF();
    }
    _pending_running = running;
}

void CharacterFigure::play_death() {
    _dead = true;
}

void CharacterFigure::fixed_update(double step_sec) {
    // Death comes before both modes, so a dead figure neither moves nor changes animation here,
    // though new display values are still stored.
    if (_dead) {
        return;
    }
    if (_external_control) {
        choose_external_animation();
        return;
    }
    move_locally(local_direction(), step_sec);
}

QPointF CharacterFigure::local_direction() const {
    const auto held = [this](const char* action) {
        return _input != nullptr && _input->is_action_pressed(QString::fromLatin1(action)) ? 1.0
                                                                                           : 0.0;
    };
    // Opposite actions held together cancel out, and y grows downwards.
    const QPointF direction(held("move_right") - held("move_left"),
                            held("move_down") - held("move_up"));
    if (is_zero(direction)) {
        return {};
    }
    // Without this a diagonal would be about 1.41 times as fast as a straight walk.
    return direction / std::hypot(direction.x(), direction.y());
}

void CharacterFigure::play_on(AnimationPlayer& player, const QString& name) {
    player.play(name);
}

void CharacterFigure::choose_player_animation(AnimationPlayer& player) {
    QString move;
    if (_pending_running && player.has(RUN)) {
        move = RUN;
    } else if (player.has(WALK)) {
        move = WALK;
    } else {
        // With no usable move animation the player is left alone, even when the figure stands.
        return;
    }
    const QString current = player.current();
    const bool in_move = current == WALK || current == RUN;
    if (pending_is_moving()) {
        // A walking figure keeps walking when it starts to run, and a running
        // one keeps running when it slows down, until it stands.
        if (!in_move) {
            play_on(player, move);
        }
        return;
    }
    // Acts only on the change from moving to standing. Once RESET is current, or nothing is, later
    // steps leave the player alone instead of restarting it.
    if (in_move) {
        if (player.has(RESET)) {
            play_on(player, RESET);
        } else {
            player.stop();
        }
    }
}

void CharacterFigure::animate_local_player(AnimationPlayer& player, bool moving,
                                           const QStringList& move_names) {
    if (!player.has(WALK)) {
        return;
    }
    const QString current = player.current();
    if (moving) {
        // Any name in the list counts as already moving; otherwise the walk starts, never the run.
        if (!move_names.contains(current)) {
            play_on(player, WALK);
        }
        return;
    }
    if (current == WALK || current == RUN) {
        if (player.has(RESET)) {
            play_on(player, RESET);
        } else {
            player.stop();
        }
    }
}

} // namespace map::characters
