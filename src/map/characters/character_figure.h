#pragma once

#include <QGraphicsObject>
#include <QPointF>
#include <QString>

namespace platform {
class RandomSource;
}

namespace map::characters {

class AnimationPlayer;

// What a figure in local-input mode reads: whether a move action is held.
class MoveInput {
public:
    virtual ~MoveInput() = default;
    [[nodiscard]] virtual bool is_action_pressed(const QString& action) const = 0;
};

// The body of a figure on the map: one of three kinds of character with a
// colour of its own. Under external control its owner tells it whether it
// moves, where to and whether it runs, and the figure picks its animation at
// the fixed update; otherwise it walks by the four move actions itself.
class CharacterFigure : public QGraphicsObject {
    Q_OBJECT
public:
    static constexpr double WALK_SPEED = 120.0;
    // Device pixels per figure unit: the marker shows figures at 0.75, and
    // the art is rasterised at that size so that it is blitted 1:1.
    static constexpr double DEVICE_SCALE = 0.75;
    // Figure units per unit of the art files: the art is drawn this much
    // larger, so a figure reads well at map scale.
    static constexpr double ART_SCALE = 1.3;
    // Device pixels per unit of the art files.
    static constexpr double ART_DEVICE_SCALE = DEVICE_SCALE * ART_SCALE;

    explicit CharacterFigure(platform::RandomSource& random, QGraphicsItem* parent = nullptr);
    ~CharacterFigure() override;

    void set_external_control(bool on) { _external_control = on; }
    // Where local-input mode reads the move actions; none reads as nothing held.
    void set_move_input(const MoveInput* input) { _input = input; }

    // The latest moving values, applied at the next fixed update. A direction
    // of (near) zero length counts as zero; any other is made unit length.
    void set_display_moving(bool moving, QPointF direction, bool running = false);
    // No animation changes after this.
    virtual void play_death();
    // A new random colour; run once at creation.
    virtual void set_random_color() = 0;

    // The 60 Hz step: the animation choice, or local-input movement.
    void fixed_update(double step_sec);

    [[nodiscard]] bool pending_moving() const { return _pending_moving; }
    [[nodiscard]] QPointF pending_direction() const { return _pending_direction; }
    [[nodiscard]] bool pending_running() const { return _pending_running; }
    [[nodiscard]] bool is_dead() const { return _dead; }
    // The animation that plays now ("walk", "run", "RESET"), or "".
    [[nodiscard]] virtual QString current_animation() const = 0;
    // The kind's name, as the marker's list of kinds names it.
    [[nodiscard]] virtual QString kind_name() const = 0;

    [[nodiscard]] static bool is_zero(QPointF v);

protected:
    // Chooses the animation from the pending values; called only while alive
    // and under external control.
    virtual void choose_external_animation() = 0;
    // Local-input mode: moves by direction x WALK_SPEED and animates.
    virtual void move_locally(QPointF direction, double step_sec) = 0;

    // The choice shared by the kinds with an animation player: the move
    // animation starts only from standing or from a non-move animation, and
    // standing after a move plays "RESET" or stops in the pose reached.
    void choose_player_animation(AnimationPlayer& player);
    // Local-input animation of the kinds with an animation player;
    // move_names are the animations that count as moving.
    void animate_local_player(AnimationPlayer& player, bool moving, const QStringList& move_names);
    [[nodiscard]] bool pending_is_moving() const {
        return _pending_moving && !is_zero(_pending_direction);
    }
    // Hooks around a player's play() so that a kind can ready a pose first.
    virtual void play_on(AnimationPlayer& player, const QString& name);

    [[nodiscard]] QPointF local_direction() const;
    platform::RandomSource& random() { return _random; }

private:
    platform::RandomSource& _random;
    const MoveInput* _input = nullptr;
    bool _external_control = false;
    bool _pending_moving = false;
    QPointF _pending_direction;
    bool _pending_running = false;
    bool _dead = false;
};

} // namespace map::characters
