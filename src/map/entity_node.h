#pragma once

#include "look/palette.h"

#include "look/colour_vision.h"
#include "map/bomb_countdown_ring.h"
#include "match/view_records.h"

#include <QColor>
#include <QGraphicsObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>

class QSequentialAnimationGroup;

namespace platform {
class RandomSource;
}

namespace map {

class CallLayer;
class LabelPanel;
class RadiusCircle;
class StageLight;
class TargetRing;
namespace characters {
class AnimationPlayer;
class CharacterFigure;
} // namespace characters

// One figure on the map: a character figure of a random kind, its number in
// the figure's colour, the stage light under the player's own figure, the
// bomb and target rings, the radius circles, the head text and foot note
// pop-outs, and the death fly-out. Its origin is the figure's point.
class EntityNode final : public QGraphicsObject {
    Q_OBJECT
public:
    // The kinds of figure, in the order a random number picks them.
    enum class Kind { Robot = 0, Cutout = 1, Square = 2 };
    static constexpr int KIND_COUNT = 3;

    static constexpr std::array<QPointF, 8> DIR_8_VECTORS{
        {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
    static QColor target_ring_preferred() { return look::marker::TARGET_RING_PREFERRED; }
    static QColor target_ring_in_range() { return look::marker::TARGET_RING_IN_RANGE; }

    static constexpr double CHARACTER_SCALE = 0.75;
    static constexpr int HEAD_PANEL_PADDING = 6;
    static constexpr int HEAD_PANEL_BORDER = 1;
    static constexpr int HEAD_PANEL_CORNER_RADIUS = 4;
    static constexpr double HEAD_PANEL_BG_ALPHA = 0.35;
    static constexpr int HEAD_LABEL_FONT_SIZE = 15;
    static constexpr double HEAD_TEXT_DISPLAY_SEC = 1.0;
    static constexpr double HEAD_TEXT_POPOUT_PHASE1_SEC = 0.05;
    static constexpr double HEAD_TEXT_POPOUT_PHASE2_SEC = 0.05;
    static constexpr double HEAD_TEXT_FADEOUT_SEC = 0.25;
    static constexpr int FOOT_NOTE_PADDING = 8;
    static constexpr double FOOT_NOTE_POPOUT_SEC = 0.05;
    static constexpr double FOOT_NOTE_HOLD_SEC = 2.0;
    static constexpr double FOOT_NOTE_FADEOUT_SEC = 0.1;
    static constexpr double DEATH_GRAVITY = 1200.0;
    // How far beyond the map a flying marker goes before it is released.
    static constexpr double FLY_OUT_MARGIN = 200.0;

    // The layout of a marker around the figure's point.
    static constexpr double NUMBER_PANEL_Y = -46.0;
    static constexpr double EMOTE_ANCHOR_Y = -66.0;
    static constexpr double FOOT_NOTE_Y = 22.0;
    static constexpr double STAGE_LIGHT_Y = 15.0;
    // The tag of an out figure, over its body, and how much the figure dims.
    static constexpr double OUT_TAG_Y = -22.0;
    static constexpr double OUT_FIGURE_OPACITY = 0.35;
    // Room kept between a panel and the map's edge.
    static constexpr double EDGE_ROOM = 3.0;
    // The dark band around the calls' glyphs, which keeps them readable on
    // any figure, shelter or tint.
    static QColor call_outline_colour() { return look::marker::CALL_OUTLINE; }
    static constexpr double CALL_OUTLINE_PX = 2.0;

    // Draw orders of a marker on the map and of its parts within it.
    static constexpr double Z_OTHER = 0.0;
    static constexpr double Z_OWN = 1.0;
    static constexpr double Z_FLYING = 20.0;
    static constexpr double Z_RINGS = 1.0;
    static constexpr double Z_FOOT_NOTE = 2.0;

    // The kind is picked by the random source: a random integer modulo 3.
    // The bomb ring takes ring_timing (the initial timing unless given).
    explicit EntityNode(platform::RandomSource& random, QGraphicsItem* parent = nullptr);
    EntityNode(platform::RandomSource& random, const BombCountdownRing::Timing& ring_timing,
               QGraphicsItem* parent = nullptr);
    EntityNode(platform::RandomSource& random, Kind kind,
               const BombCountdownRing::Timing& ring_timing, QGraphicsItem* parent = nullptr);
    ~EntityNode() override;

    void set_display_position(QPointF position);
    // The map area's size; panels that would stick out over one of its
    // edges slide inwards. A width or height of 0 (the default) leaves them
    // where the layout puts them along that axis.
    void set_map_size(QSizeF size);
    // The calls (head text and foot note) are drawn by layer from now on,
    // above every marker; without one the scene draws them.
    void set_call_layer(CallLayer* layer);
    // Refreshes all the marker shows from one figure display record.
    void update_data(const match::FigureDisplayRecord& e, bool is_me, double suspicion_radius_px,
                     double bomb_radius_px, const QString& entity_id,
                     bool show_radius_circles = false, bool is_moving = false,
                     QPointF move_dir = {}, bool is_running = false);
    // Pops the foot note out for 2.2 s; show_sec and fade_sec are not used,
    // the note always holds 2.0 s and fades in 0.1 s.
    void set_foot_note(const QString& text, const QColor& colour, double show_sec = 2.0,
                       double fade_sec = 0.1);
    // The figure is gone: the marker jumps up, turns and falls off the map,
    // above everything else; it ignores every update from now on.
    void start_death_fly_out();
    // Marks the figure as out of the match (while the result table shows):
    // the figure dims, its rings and light go and a tag says "出局"; false
    // brings the figure back as it was.
    void set_out(bool out);
    [[nodiscard]] bool is_out() const { return _out; }
    // The tag of an out figure; none until the figure was first marked.
    [[nodiscard]] LabelPanel* out_tag() { return _out_tag; }
    // One frame of the fly-out; true when the marker has left the map by
    // more than FLY_OUT_MARGIN and is to be released.
    [[nodiscard]] bool step_fly_out(double delta_sec, QSizeF map_size);

    [[nodiscard]] bool is_dead() const { return _dead; }
    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] characters::CharacterFigure& figure() { return *_figure; }
    [[nodiscard]] LabelPanel& number_panel() { return *_number_panel; }
    [[nodiscard]] LabelPanel& head_panel() { return *_head_panel; }
    [[nodiscard]] LabelPanel& foot_note_panel() { return *_foot_note_panel; }
    [[nodiscard]] BombCountdownRing& bomb_ring() { return *_bomb_ring; }
    [[nodiscard]] TargetRing& target_ring() { return *_target_ring; }
    [[nodiscard]] RadiusCircle& radius_circle() { return *_radius_circle; }
    [[nodiscard]] RadiusCircle& bomb_radius_circle() { return *_bomb_radius_circle; }
    [[nodiscard]] StageLight& stage_light() { return *_stage_light; }
    [[nodiscard]] characters::AnimationPlayer& animation_player() { return *_animations; }
    // 1 facing right, -1 mirrored.
    [[nodiscard]] int facing() const { return _facing; }
    [[nodiscard]] bool head_display_running() const;
    [[nodiscard]] const QString& last_head_text() const { return _last_head_text; }
    [[nodiscard]] QPointF fly_out_velocity() const { return _velocity; }
    [[nodiscard]] double fly_out_angular_speed() const { return _angular_speed; }

    [[nodiscard]] QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    // The colours its rings take from now on; null for the standard ones.
    // The palette belongs to the map and outlives its markers.
    void set_palette(const look::MapPalette* palette) { _palette = palette; }

private:
    void build(const BombCountdownRing::Timing& ring_timing);
    void update_head_text(const match::FigureDisplayRecord& e);
    [[nodiscard]] QSequentialAnimationGroup* make_head_display();
    [[nodiscard]] QSequentialAnimationGroup* make_foot_note_sequence();
    void stop_head_display();
    void stop_foot_note();
    void start_head_display();
    void end_head_display();
    void end_foot_note();
    void keep_panels_on_map();
    // natural: the panel's place in the layout; origin: where its parent
    // lies relative to the marker's origin.
    void keep_on_map(LabelPanel& panel, QPointF natural, QPointF origin);

    platform::RandomSource& _random;
    Kind _kind;
    QGraphicsObject* _visual_pivot = nullptr;
    QGraphicsObject* _character_holder = nullptr;
    characters::CharacterFigure* _figure = nullptr;
    StageLight* _stage_light = nullptr;
    LabelPanel* _number_panel = nullptr;
    BombCountdownRing* _bomb_ring = nullptr;
    TargetRing* _target_ring = nullptr;
    RadiusCircle* _radius_circle = nullptr;
    RadiusCircle* _bomb_radius_circle = nullptr;
    QGraphicsObject* _emote_anchor = nullptr;
    LabelPanel* _head_panel = nullptr;
    LabelPanel* _foot_note_panel = nullptr;
    LabelPanel* _out_tag = nullptr;
    QSequentialAnimationGroup* _head_display = nullptr;
    QSequentialAnimationGroup* _foot_note_sequence = nullptr;
    characters::AnimationPlayer* _animations = nullptr;

    QString _entity_id;
    QString _public_number;
    bool _is_me = false;
    bool _number_ready = false;
    QString _last_head_text;
    match::HeadTextKind _last_head_kind = match::HeadTextKind::None;
    double _foot_note_y = FOOT_NOTE_Y;
    QSizeF _map_size{0.0, 0.0};
    int _facing = 1;
    bool _dead = false;
    bool _out = false;
    QPointF _velocity;
    double _angular_speed = 0.0;
    const look::MapPalette* _palette = nullptr;
};

} // namespace map
