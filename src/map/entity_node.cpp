/*
 * Builds one figure's marker from child items and keeps it in step with the match. A call to
 * update_data copies a display record into the number, rings, circles and facing, then passes it
 * to update_head_text, which may start a timed text above the figure. Head texts and foot notes
 * are animation sequences whose finished signal leads to a matching end method that restores the
 * panel. Panels are shifted to stay inside the map whenever the marker or the map size changes.
 * Once start_death_fly_out sets _dead, updates are ignored and step_fly_out moves the marker
 * instead.
 */
#include "map/entity_node.h"

#include "look/entity_colour.h"
#include "look/fonts.h"
#include "look/palette.h"
#include "map/bomb_countdown_ring.h"
#include "map/call_layer.h"
#include "map/characters/animation_player.h"
#include "map/characters/character_cutout.h"
#include "map/characters/robot_display.h"
#include "map/characters/square_display.h"
#include "map/group_node.h"
#include "map/label_panel.h"
#include "map/radius_circle.h"
#include "map/stage_light.h"
#include "map/target_ring.h"
#include "platform/random_source.h"

#include <QGraphicsScene>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <cmath>
#include <numbers>

namespace map {

namespace {

// Both components within this of zero mean that the caller gave no direction, so update_data falls
// back to the record's own.
constexpr double DIRECTION_TOLERANCE = 0.00001;
// Much coarser than the tolerance above, so a nearly vertical move does not flip the figure from
// side to side.
constexpr double FACING_THRESHOLD = 0.01;

// The animation is returned without a parent; adding it to a group hands it over to that group.
// The property must be one the target exposes to Qt, such as "scale" or "opacity" on a graphics
// object. Seconds are rounded to whole milliseconds, so 0.06 becomes 60.
QPropertyAnimation* tween(QObject* target, const char* property, double from, double to,
                          double seconds) {
    auto* animation = new QPropertyAnimation(target, property);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(static_cast<int>(std::lround(seconds * 1000.0)));
    return animation;
}

// A hold step: a tween whose start and end are equal, because pauses do not
// advance on the frame loop's animation clock. It holds the opacity: an item
// takes an unchanged opacity without repainting, while setting even the same
// scale repaints it every frame.
QPropertyAnimation* hold(QObject* target, const char* property, double value, double seconds) {
    return tween(target, property, value, value, seconds);
}

// The head panel's colour for a kind; invalid for a kind that brings none.
QColor head_colour(match::HeadTextKind kind) {
    // An invalid colour is a signal to update_head_text, which then uses layout_head_style instead
    // of deriving background and border from the colour.
    switch (kind) {
    case match::HeadTextKind::Oath:
        return look::marker::HEAD_OATH;
    case match::HeadTextKind::Suspicion:
        return look::marker::HEAD_SUSPICION;
    case match::HeadTextKind::Defuse:
        return look::marker::HEAD_DEFUSE;
    case match::HeadTextKind::None:
    case match::HeadTextKind::Other:
        return {};
    }
    return {};
}

// The head panel's own look for a kind that brings no colour.
LabelPanel::Style layout_head_style() {
    return {.background = look::marker::HEAD_PANEL_BACKGROUND,
            .border = look::marker::HEAD_PANEL_BORDER,
            .border_width = 1.0,
            .corner_radius = 4.0};
}

characters::CharacterFigure* make_figure(EntityNode::Kind kind, platform::RandomSource& random,
                                         QGraphicsItem* parent) {
    switch (kind) {
    case EntityNode::Kind::Robot:
        return new characters::RobotDisplay(random, parent);
    case EntityNode::Kind::Cutout:
        return new characters::CharacterCutout(random, parent);
    case EntityNode::Kind::Square:
        return new characters::SquareDisplay(random, parent);
    }
    // Reached when the value matches no enumerator, so the caller gets a figure rather than a null
    // pointer.
    return new characters::CharacterCutout(random, parent);
}

} // namespace

EntityNode::EntityNode(platform::RandomSource& random, QGraphicsItem* parent)
    : EntityNode(random, BombCountdownRing::Timing{}, parent) {}

// The remainder keeps the draw within 0 to KIND_COUNT - 1, so KIND_COUNT must match the number of
// consecutive kinds that start at 0. Choosing the kind takes one number from the random source,
// which shifts the draws that follow it.
EntityNode::EntityNode(platform::RandomSource& random, const BombCountdownRing::Timing& ring_timing,
                       QGraphicsItem* parent)
    : EntityNode(random, static_cast<Kind>(random.next_u32() % KIND_COUNT), ring_timing, parent) {}

EntityNode::EntityNode(platform::RandomSource& random, Kind kind,
                       const BombCountdownRing::Timing& ring_timing, QGraphicsItem* parent)
    : QGraphicsObject(parent), _random(random), _kind(kind) {
    // The node paints nothing itself; its children do the drawing, and Qt can skip the paint call
    // for it.
    setFlag(QGraphicsItem::ItemHasNoContents);
    build(ring_timing);
}

EntityNode::~EntityNode() = default;

void EntityNode::build(const BombCountdownRing::Timing& ring_timing) {
    _stage_light = new StageLight(this);
    _stage_light->setPos(0.0, STAGE_LIGHT_Y);
    // Below the default of 0, so the light lies beneath the figure and the number panel.
    _stage_light->setZValue(-1.0);
    _stage_light->hide();

    // Two nested groups keep the scales apart: the holder carries the constant CHARACTER_SCALE,
    // while the pivot takes the left-right mirroring, the shock animation and the fading of a
    // figure that is out. Animating the holder instead would overwrite the character's own scale.
    _visual_pivot = new GroupNode(this);
    _visual_pivot->setObjectName(QStringLiteral("VisualPivot"));
    _character_holder = new GroupNode(_visual_pivot);
    _character_holder->setObjectName(QStringLiteral("Character"));
    // The figure is told who moves it before it starts.
    _figure = make_figure(_kind, _random, nullptr);
    _figure->set_external_control(true);
    _figure->setParentItem(_character_holder);
    _character_holder->setScale(CHARACTER_SCALE);

    _number_panel = new LabelPanel(this);
    _number_panel->setObjectName(QStringLiteral("NumberPanel"));
    _number_panel->set_font(look::ui_font(12, true));

    _radius_circle = new RadiusCircle(this);
    _bomb_radius_circle = new RadiusCircle(this);
    _radius_circle->hide();
    _bomb_radius_circle->hide();

    _bomb_ring = new BombCountdownRing(ring_timing, this);
    _bomb_ring->setZValue(Z_RINGS);
    _bomb_ring->hide();
    _target_ring = new TargetRing(this);
    _target_ring->setZValue(Z_RINGS);
    _target_ring->hide();

    _emote_anchor = new GroupNode(this);
    _emote_anchor->setObjectName(QStringLiteral("EmoteAnchor"));
    _emote_anchor->setPos(0.0, EMOTE_ANCHOR_Y);
    _emote_anchor->setZValue(Z_RINGS);
    _head_panel = new LabelPanel(_emote_anchor);
    _head_panel->setObjectName(QStringLiteral("HeadPanel"));
    _head_panel->set_font(look::ui_font(HEAD_LABEL_FONT_SIZE, true));
    _head_panel->set_style(layout_head_style());
    _head_panel->set_text_outline(call_outline_colour(), CALL_OUTLINE_PX);
    _head_panel->set_text(QString());
    _head_panel->hide();

    _foot_note_panel = new LabelPanel(this);
    _foot_note_panel->setObjectName(QStringLiteral("FootNotePanel"));
    _foot_note_panel->set_font(look::ui_font(13, true));
    _foot_note_panel->set_text_outline(call_outline_colour(), CALL_OUTLINE_PX);
    _foot_note_panel->set_style(
        {.background = look::marker::FOOT_NOTE_BACKGROUND, .corner_radius = 4.0});
    _foot_note_panel->setZValue(Z_FOOT_NOTE);
    _foot_note_panel->setPos(0.0, FOOT_NOTE_Y);
    // Kept because keep_on_map may move the panel; later placements must start from the unshifted
    // height, or the shifts would add up.
    _foot_note_y = _foot_note_panel->pos().y();
    _foot_note_panel->hide();

    // "shock": the figure jolts when it is hit.
    _animations = new characters::AnimationPlayer(this);
    // The steps last 60, 80 and 100 ms, 240 ms in total, and end at scale 1.0, so the pivot is
    // left at its normal size. The scale property is separate from the transform that mirrors the
    // figure, so a jolt does not change which way it faces.
    auto* shock = new QSequentialAnimationGroup;
    shock->addAnimation(tween(_visual_pivot, "scale", 1.0, 1.35, 0.06));
    shock->addAnimation(tween(_visual_pivot, "scale", 1.35, 0.9, 0.08));
    shock->addAnimation(tween(_visual_pivot, "scale", 0.9, 1.0, 0.1));
    _animations->add(QStringLiteral("shock"), shock);
}

// A sequence is built anew for every display: a Qt animation group stopped
// half-way and started again at once does not always run from its start.
QSequentialAnimationGroup* EntityNode::make_head_display() {
    // Grow, shrink, hold for the rest of the second, fade.
    auto* group = new QSequentialAnimationGroup(this);
    group->addAnimation(tween(_head_panel, "scale", 0.1, 1.25, HEAD_TEXT_POPOUT_PHASE1_SEC));
    group->addAnimation(tween(_head_panel, "scale", 1.25, 1.0, HEAD_TEXT_POPOUT_PHASE2_SEC));
    // The hold takes what the other three steps leave, so the whole sequence lasts
    // HEAD_TEXT_DISPLAY_SEC. Lengthening a pop-out or the fade shortens the hold, and their sum
    // must stay below the total.
    group->addAnimation(hold(_head_panel, "opacity", 1.0,
                             HEAD_TEXT_DISPLAY_SEC - HEAD_TEXT_POPOUT_PHASE1_SEC -
                                 HEAD_TEXT_POPOUT_PHASE2_SEC - HEAD_TEXT_FADEOUT_SEC));
    group->addAnimation(tween(_head_panel, "opacity", 1.0, 0.0, HEAD_TEXT_FADEOUT_SEC));
    // Qt emits finished when the sequence reaches its end, not when it is stopped half-way, so
    // replacing a display does not run the end handler.
    connect(group, &QAbstractAnimation::finished, this, &EntityNode::end_head_display);
    return group;
}

QSequentialAnimationGroup* EntityNode::make_foot_note_sequence() {
    auto* group = new QSequentialAnimationGroup(this);
    group->addAnimation(tween(_foot_note_panel, "scale", 0.8, 1.3, FOOT_NOTE_POPOUT_SEC));
    group->addAnimation(tween(_foot_note_panel, "scale", 1.3, 1.0, FOOT_NOTE_POPOUT_SEC));
    group->addAnimation(hold(_foot_note_panel, "opacity", 1.0, FOOT_NOTE_HOLD_SEC));
    group->addAnimation(tween(_foot_note_panel, "opacity", 1.0, 0.0, FOOT_NOTE_FADEOUT_SEC));
    connect(group, &QAbstractAnimation::finished, this, &EntityNode::end_foot_note);
    return group;
}

void EntityNode::stop_head_display() {
    if (_head_display != nullptr) {
        _head_display->stop();
        // Deleted later rather than at once, because this also runs from end_head_display, while
        // the group is still emitting its finished signal. Clearing the pointer lets the next
        // display start with a new group.
        _head_display->deleteLater();
        _head_display = nullptr;
    }
}

void EntityNode::stop_foot_note() {
    if (_foot_note_sequence != nullptr) {
        // The same order as for the head display: stop, delete later, forget, since end_foot_note
        // calls this from inside the group's own signal.
        _foot_note_sequence->stop();
        _foot_note_sequence->deleteLater();
        _foot_note_sequence = nullptr;
    }
}

void EntityNode::update_data(const match::FigureDisplayRecord& e, bool is_me,
                             double suspicion_radius_px, double bomb_radius_px,
                             const QString& entity_id, bool show_radius_circles, bool is_moving,
                             QPointF move_dir, bool is_running) {
    // The fly-out has hidden the rings and taken over the position; a late record would bring them
    // back and change the stacking.
    if (_dead) {
        return;
    }

    // The number panel changes only with the number, the id or the owner.
    if (entity_id != _entity_id || e.publicNumber != _public_number || is_me != _is_me ||
        !_number_ready) {
        // The flag forces the first pass even if the incoming number, id and owner happen to equal
        // the initial field values.
        _number_ready = true;
        _entity_id = entity_id;
        _public_number = e.publicNumber;
        _is_me = is_me;
        const QColor colour = look::color_from_entity_id(entity_id);
        _number_panel->set_text(QStringLiteral("#%1").arg(e.publicNumber));
        _number_panel->set_style({.background = colour, .corner_radius = 2.0});
        _number_panel->set_text_color(is_me ? look::marker::NUMBER_TEXT_OWN
                                            : look::marker::NUMBER_TEXT_OTHER);
        const QSizeF label = _number_panel->label_size();
        const QSizeF number_size(label.width() + 8.0, label.height() + 2.0);
        _number_panel->set_size(number_size);
        _number_panel->setPos(-number_size.width() / 2.0, NUMBER_PANEL_Y);
        // The new width may push the panel past a map edge, so the shift is worked out again from
        // the centred position.
        keep_on_map(*_number_panel, QPointF(-number_size.width() / 2.0, NUMBER_PANEL_Y), QPointF());
    }

    _stage_light->setVisible(is_me);
    // Raises the viewer's own marker or returns it to the common layer, following is_me on each
    // update.
    setZValue(is_me ? Z_OWN : Z_OTHER);

    // A moving figure with no usable vector takes its direction from the record's dir. With
    // move_dir (0, 0) and dir 3, the entry at index 3 is used; a dir outside 0 to 7 gives a zero
    // vector instead of reading past the table.
    QPointF direction = move_dir;
    if (is_moving && std::abs(direction.x()) <= DIRECTION_TOLERANCE &&
        std::abs(direction.y()) <= DIRECTION_TOLERANCE) {
        direction =
            (e.dir >= 0 && e.dir < 8) ? DIR_8_VECTORS[static_cast<std::size_t>(e.dir)] : QPointF();
    }
    _figure->set_display_moving(is_moving, direction, is_running);

    // A small or zero x keeps the last facing, so a figure that stops or walks straight up does
    // not turn. For example, x = -0.3 mirrors the figure and a following x = 0.005 leaves it
    // mirrored.
    if (std::abs(direction.x()) >= FACING_THRESHOLD) {
        const int facing = direction.x() > 0 ? 1 : -1;
        if (facing != _facing) {
            _facing = facing;
            _visual_pivot->setTransform(QTransform::fromScale(facing, 1.0));
        }
    }

    // A missing countdown counts as 0, so no bomb and an expired one both hide the ring.
    const double bomb_ms = e.bombRemainingMs.value_or(0.0);
    if (bomb_ms > 0.0) {
        // Without a palette of its own the marker uses the one made from default arguments, so the
        // ring has colours in either case.
        const look::MapPalette palette = _palette != nullptr ? *_palette : look::MapPalette::of({});
        _bomb_ring->set_stretch_colours(palette.bomb_unarmed, palette.bomb_armed,
                                        palette.bomb_exposed);
        _bomb_ring->show();
        _bomb_ring->set_remaining_ms(bomb_ms);
    } else {
        _bomb_ring->hide();
    }

    switch (e.targetRing) {
    case match::TargetRingKind::Preferred:
        _target_ring->set_ring_color(_palette != nullptr ? _palette->target_preferred
                                                         : target_ring_preferred());
        _target_ring->set_pattern(TargetRing::Pattern::solid);
        _target_ring->show();
        break;
    case match::TargetRingKind::InRange:
        _target_ring->set_ring_color(_palette != nullptr ? _palette->target_in_range
                                                         : target_ring_in_range());
        _target_ring->set_pattern(TargetRing::Pattern::dashed);
        _target_ring->show();
        break;
    case match::TargetRingKind::None:
        _target_ring->hide();
        break;
    }

    _radius_circle->setVisible(show_radius_circles);
    _bomb_radius_circle->setVisible(show_radius_circles);
    _radius_circle->set_radius_px(suspicion_radius_px);
    _bomb_radius_circle->set_radius_px(bomb_radius_px);
    // Moves the circle back by its radius on both axes, so that a box of twice the radius is
    // centred on the node: a radius of 50 gives (-50, -50). The radius is read back from the item,
    // so it must be set first.
    _radius_circle->setPos(-_radius_circle->radius_px(), -_radius_circle->radius_px());
    _bomb_radius_circle->setPos(-_bomb_radius_circle->radius_px(),
                                -_bomb_radius_circle->radius_px());

    update_head_text(e);
}

// Use this rather than a bare setPos while the figure lives: the panels' shifts depend on the
// marker's place and would otherwise be out of date.
void EntityNode::set_display_position(QPointF position) {
    setPos(position);
    keep_panels_on_map();
}

void EntityNode::set_map_size(QSizeF size) {
    // A new size moves the map's edges under a marker that may be standing still, so the panels
    // are placed again without waiting for a move.
    if (size != _map_size) {
        _map_size = size;
        keep_panels_on_map();
    }
}

void EntityNode::set_call_layer(CallLayer* layer) {
    if (layer != nullptr) {
        layer->add(_head_panel, this);
        layer->add(_foot_note_panel, this);
    }
}

namespace {

// The shift that keeps [start, start + length] inside [room, limit - room];
// 0 when no limit is known.
double shift_inside(double start, double length, double limit, double room) {
    // Happens until set_map_size has given a real size; the panels then keep their natural places.
    if (limit <= 0.0) {
        return 0.0;
    }
    // The near edge is tested first, so a panel too long for the map keeps its start in view. With
    // limit 640 and room 8, a start of 2 gives a shift of 6.
    if (start < room) {
        return room - start;
    }
    // With the same limit and room, a panel of length 40 starting at 620 ends at 660, past 632,
    // and is shifted by -28.
    if (start + length > limit - room) {
        return (limit - room) - (start + length);
    }
    return 0.0;
}

} // namespace

// Here natural is the unshifted place in the panel's parent, and origin is that parent's place
// within the node, zero for direct children. Their sum with pos() gives map coordinates, which
// holds while the marker is not rotated.
void EntityNode::keep_on_map(LabelPanel& panel, QPointF natural, QPointF origin) {
    // Room for the pop-outs, which grow a panel to 1.3 about its centre.
    const QSizeF size = panel.size();
    const QPointF start = pos() + origin + natural;
    // Growth to 1.3 about the centre adds 0.15 of the size on either side, so a panel 40 wide
    // needs 6 more pixels at both ends. The shift is added to the natural place, not the current
    // one, so repeated calls give the same result.
    const QPointF place(natural.x() + shift_inside(start.x(), size.width(), _map_size.width(),
                                                   EDGE_ROOM + size.width() * 0.15),
                        natural.y() + shift_inside(start.y(), size.height(), _map_size.height(),
                                                   EDGE_ROOM + size.height() * 0.15));
    if (place != panel.pos()) {
        panel.setPos(place);
    }
}

void EntityNode::keep_panels_on_map() {
    // A flying marker turns and falls; its panels go with it as they are.
    if (_dead) {
        return;
    }
    // Placed even while hidden behind a head text, because end_head_display shows it again without
    // working out its place.
    keep_on_map(*_number_panel, QPointF(-_number_panel->size().width() / 2.0, NUMBER_PANEL_Y),
                QPointF());
    if (_head_panel->isVisible()) {
        // The head panel is a child of the emote anchor, so the anchor's offset has to be included
        // to get its true place on the map.
        keep_on_map(*_head_panel, QPointF(-_head_panel->size().width() / 2.0, 0.0),
                    _emote_anchor->pos());
    }
    if (_foot_note_panel->isVisible()) {
        keep_on_map(*_foot_note_panel,
                    QPointF(-_foot_note_panel->size().width() / 2.0, _foot_note_y), QPointF());
    }
}

bool EntityNode::head_display_running() const {
    return _head_display != nullptr && _head_display->state() == QAbstractAnimation::Running;
}

void EntityNode::update_head_text(const match::FigureDisplayRecord& e) {
    // Both are needed: a text whose time has run out counts as absent.
    const bool present = !e.headText.isEmpty() && e.headTextRemainingSec > 0.0;
    if (!present) {
        // Forgotten once no display runs, so the same text can show again.
        if (!head_display_running()) {
            _last_head_text.clear();
            _last_head_kind = match::HeadTextKind::None;
        }
        return;
    }
    // The same text arrives with update after update while it lasts; without this test the display
    // would start over after its end.
    if (e.headText == _last_head_text && e.headTextKind == _last_head_kind) {
        return;
    }
    // The last text is left unchanged here so that the new one still counts as new later. Nothing
    // is queued: a text that disappears from the records before the running display ends is not
    // shown.
    if (head_display_running()) {
        // Taken at a later update once the running display has ended.
        return;
    }
    _last_head_text = e.headText;
    _last_head_kind = e.headTextKind;
    _head_panel->set_text(QStringLiteral("#%1: %2").arg(e.publicNumber, e.headText));
    const QColor colour = head_colour(e.headTextKind);
    if (colour.isValid()) {
        _head_panel->set_text_color(colour);
        QColor background = colour;
        background.setAlphaF(static_cast<float>(HEAD_PANEL_BG_ALPHA));
        _head_panel->set_style({.background = background,
                                .border = colour,
                                .border_width = HEAD_PANEL_BORDER,
                                .corner_radius = HEAD_PANEL_CORNER_RADIUS});
    } else {
        _head_panel->set_style(layout_head_style());
    }
    // Measured after the text is set, since the panel's size follows from it, with padding on both
    // sides.
    const QSizeF label = _head_panel->label_size();
    const QSizeF size(label.width() + 2 * HEAD_PANEL_PADDING,
                      label.height() + 2 * HEAD_PANEL_PADDING);
    _head_panel->set_size(size);
    _head_panel->setPos(-size.width() / 2.0, 0.0);
    start_head_display();
}

void EntityNode::start_head_display() {
    stop_head_display();
    // The head text carries the number itself, so the number panel gives way until
    // end_head_display shows it again.
    _number_panel->hide();
    // Matches the first step's start value, and full opacity undoes an earlier fade that was cut
    // short.
    _head_panel->setScale(0.1);
    _head_panel->setOpacity(1.0);
    _head_panel->show();
    // Must follow show, because keep_panels_on_map skips a hidden head panel.
    keep_panels_on_map();
    _head_display = make_head_display();
    _head_display->start();
}

void EntityNode::end_head_display() {
    stop_head_display();
    _head_panel->hide();
    // The fade ends at opacity 0, so both properties are put back to their resting values while
    // the panel is hidden.
    _head_panel->setScale(1.0);
    _head_panel->setOpacity(1.0);
    _number_panel->show();
}

// Unlike a head text, a new foot note replaces a running one at once. The last two arguments are
// not used; the timing comes from the FOOT_NOTE constants.
void EntityNode::set_foot_note(const QString& text, const QColor& colour, double, double) {
    stop_foot_note();
    _foot_note_panel->set_text(text);
    _foot_note_panel->set_text_color(colour);
    const QSizeF label = _foot_note_panel->label_size();
    const QSizeF size(label.width() + 2 * FOOT_NOTE_PADDING,
                      label.height() + 2 * FOOT_NOTE_PADDING);
    _foot_note_panel->set_size(size);
    _foot_note_panel->setPos(-size.width() / 2.0, _foot_note_y);
    _foot_note_panel->setOpacity(1.0);
    // The first tween starts at this scale, so the panel does not flash at full size beforehand.
    _foot_note_panel->setScale(0.8);
    _foot_note_panel->show();
    keep_panels_on_map();
    _foot_note_sequence = make_foot_note_sequence();
    _foot_note_sequence->start();
}

void EntityNode::end_foot_note() {
    stop_foot_note();
    _foot_note_panel->hide();
    _foot_note_panel->setOpacity(1.0);
    _foot_note_panel->setScale(1.0);
}

void EntityNode::start_death_fly_out() {
    if (_dead) {
        return;
    }
    // Set before anything else, so a second call does nothing and update_data, set_out and
    // keep_panels_on_map leave the marker alone from here on.
    _dead = true;
    // Above the other markers and above the result overlay: the layer the
    // markers live in stacks below it, so the flying marker leaves the layer.
    if (parentItem() != nullptr) {
        // Read before the parent is dropped, because afterwards pos() is taken as scene
        // coordinates. With a layer moved to (100, 40) and a marker at (10, 5) in it, the marker
        // must be set to (110, 45) to stay in place.
        const QPointF scene_position = scenePos();
        setParentItem(nullptr);
        setPos(scene_position);
    }
    setZValue(Z_FLYING);
    // For draws between 0 and 1 the sideways speed lies between -260 and 260 and the vertical
    // between -680 and -520, negative being upwards. Draws of 0.25 give (-130, -640).
    _velocity = QPointF(-260.0 + 520.0 * _random.uniform(), -680.0 + 160.0 * _random.uniform());

    _bomb_ring->hide();
    _target_ring->hide();
    _radius_circle->hide();
    _bomb_radius_circle->hide();
    stop_head_display();
    _head_panel->hide();
    stop_foot_note();
    _foot_note_panel->hide();

    if (_animations->has(QStringLiteral("shock"))) {
        _animations->play(QStringLiteral("shock"));
    }
    // In radians per second, 4 to 8 for draws between 0 and 1; a further draw decides the
    // direction of the spin. A draw of 0.5 gives 6, about 344 degrees per second.
    _angular_speed = 4.0 + 4.0 * _random.uniform();
    if (_random.uniform() < 0.5) {
        _angular_speed = -_angular_speed;
    }
    _figure->play_death();
}

// Acts only on a change, and not on a flying marker. The tag is built the first time the state
// changes and then merely shown or hidden, so its text, size and place are worked out once.
void EntityNode::set_out(bool out) {
    if (out == _out || _dead) {
        return;
    }
    _out = out;
    if (_out_tag == nullptr) {
        _out_tag = new LabelPanel(this);
        _out_tag->setObjectName(QStringLiteral("OutTag"));
        _out_tag->set_font(look::ui_font(13, true));
        _out_tag->set_text(QStringLiteral("出局"));
        _out_tag->set_text_color(look::marker::OUT_TAG_TEXT);
        _out_tag->set_style({.background = look::marker::OUT_TAG_BACKGROUND,
                             .border = look::marker::OUT_TAG_BORDER,
                             .border_width = 1.0,
                             .corner_radius = 4.0});
        const QSizeF label = _out_tag->label_size();
        const QSizeF size(label.width() + 10.0, label.height() + 2.0);
        _out_tag->set_size(size);
        // Centred on OUT_TAG_Y in height as well as on the node in width, so a different font size
        // does not move its middle.
        _out_tag->setPos(-size.width() / 2.0, OUT_TAG_Y - size.height() / 2.0);
        _out_tag->setZValue(Z_FOOT_NOTE);
    }
    _out_tag->setVisible(out);
    _visual_pivot->setOpacity(out ? OUT_FIGURE_OPACITY : 1.0);
    _stage_light->setVisible(!out && _is_me);
    if (out) {
        _bomb_ring->hide();
        _target_ring->hide();
        _radius_circle->hide();
        _bomb_radius_circle->hide();
    }
}

// Advances the flight by one frame and returns true once the marker has left the map; a living
// marker is not moved and gives false.
bool EntityNode::step_fly_out(double delta_sec, QSizeF map_size) {
    if (!_dead) {
        return false;
    }
    // Speed changes before position, so the new speed already counts in this frame; swapping the
    // two lines would alter the path slightly.
    _velocity.ry() += DEATH_GRAVITY * delta_sec;
    setPos(pos() + _velocity * delta_sec);
    // Qt's rotation is in degrees while the spin is in radians: 6 radians per second over 0.016 s
    // turns the marker by about 5.5 degrees.
    setRotation(rotation() + _angular_speed * delta_sec * 180.0 / std::numbers::pi);
    const QPointF p = pos();
    // The bottom and both sides count as exits, with a margin so that the marker is well out of
    // view. The top does not, since the launch goes upwards and may carry the marker over that
    // edge.
    return p.y() > map_size.height() + FLY_OUT_MARGIN || p.x() < -FLY_OUT_MARGIN ||
           p.x() > map_size.width() + FLY_OUT_MARGIN;
}

} // namespace map
