/*
 * Keeps one marker per figure id: sync makes or updates it, step_frame smooths it toward its
 * place, and once a sync no longer names the figure it flies out or is deleted. A sync holds the
 * canvas's repaints and gathers the touched area, so release_held_updates must follow before the
 * scene repaints itself again. The present flag decides whether step_frame smooths a marker or
 * advances its fly-out. A dead marker whose figure returns moves to _departing, which owns it
 * until its flight ends.
 */
#include "map/marker_layer.h"

#include "map/characters/character_figure.h"
#include "map/entity_node.h"
#include "map/map_canvas.h"

#include <cmath>

namespace map {

namespace {

// Compares squared distances in world units, and the rim counts as inside: with a radius of 5, a
// point 3 and 4 away gives 9 + 16 <= 25. An empty list puts every place outside.
bool in_a_shelter(const QList<match::ShelterRecord>& shelters, double x, double y) {
    for (const match::ShelterRecord& shelter : shelters) {
        const double dx = x - shelter.x;
        const double dy = y - shelter.y;
        if (dx * dx + dy * dy <= shelter.radius * shelter.radius) {
            return true;
        }
    }
    return false;
}

} // namespace

MarkerLayer::MarkerLayer(MapCanvas& canvas, QGraphicsItem& layer, CallLayer& calls,
                         platform::RandomSource& random, const look::MapPalette& palette)
    : _canvas(canvas), _layer(layer), _calls(calls), _random(random), _palette(palette) {}

// The nodes are made under the layer item, which would delete its children with itself, so that
// item must outlive this object.
MarkerLayer::~MarkerLayer() {
    for (auto& record : _markers) {
        delete record.node;
    }
    _markers.clear();
    for (EntityNode* node : _departing) {
        delete node;
    }
    _departing.clear();
}

// The pointer leads into the hash, so don't keep it across a sync or step_frame, which may add or
// remove markers.
const MarkerLayer::MarkerRecord* MarkerLayer::marker(const QString& entity_id) const {
    const auto found = _markers.constFind(entity_id);
    return found == _markers.constEnd() ? nullptr : &*found;
}

void MarkerLayer::set_foot_note(const QString& entity_id, const QString& text,
                                const QColor& colour) {
    const auto found = _markers.constFind(entity_id);
    if (entity_id.isEmpty() || found == _markers.constEnd() || found->node == nullptr) {
        return;
    }
    found->node->set_foot_note(text, colour, 2.0, 0.1);
}

// Visits every marker in the hash, so an id missing from the list is cleared, and show = false
// clears them all. Departing markers aren't touched.
void MarkerLayer::set_out(bool show, const QStringList& out_entity_ids) {
    for (auto it = _markers.cbegin(); it != _markers.cend(); ++it) {
        it->node->set_out(show && out_entity_ids.contains(it.key()));
    }
}

void MarkerLayer::_hold_for_sync() {
    if (!_canvas.scene_updates_held()) {
        _canvas.hold_scene_updates();
    }
}

void MarkerLayer::_mark_dirty(const EntityNode& node) {
    if (_canvas.scene_updates_held() && node.isVisible()) {
        // Joined to what earlier syncs left, so several syncs before one release lose nothing.
        // Children are added because an item's own rectangle doesn't include them.
        _held_dirty |= node.mapRectToScene(node.boundingRect() | node.childrenBoundingRect());
    }
}

// This starts a hold by itself, so a release must follow even when no sync comes.
void MarkerLayer::repaint_all_with_next_frame() {
    _hold_for_sync();
    _held_full = true;
}

void MarkerLayer::release_held_updates(bool full) {
    // With no hold in place the canvas returns at once, so this may be called on every frame.
    _canvas.release_scene_updates(_held_dirty, _held_full || full);
    _held_dirty = QRectF();
    _held_full = false;
}

void MarkerLayer::sync(const match::FigureRecords& figures, const QString& own_entity_id,
                       const Surroundings& around) {
    _hold_for_sync();
    const WorldPlacement& placement = around.placement;
    const double suspicion_px = around.suspicion_radius * placement.scale;
    const double bomb_px = around.bomb_place_range * placement.scale;
    const QSizeF& area = around.area;

    // Cleared here and set again for each figure the sync names; the loop after the figures
    // handles those left false.
    for (MarkerRecord& record : _markers) {
        record.present = false;
    }

    for (const match::FigureEntry& entry : figures) {
        const match::FigureDisplayRecord& e = entry.record;
        const QPointF target = placement.to_area(QPointF(e.x, e.y));
        const bool is_me = entry.entity_id == own_entity_id;
        const bool circles = DRAW_RADIUS_CIRCLES == DebugRadiusCircles::ALL ||
                             (DRAW_RADIUS_CIRCLES == DebugRadiusCircles::PLAYER && is_me);
        const bool running = around.warning && !in_a_shelter(around.shelters, e.x, e.y);

        auto found = _markers.find(entry.entity_id);
        // A figure that comes back while its old marker still flies out gets
        // a new marker at once; the old one finishes its flight on its own.
        if (found != _markers.end() && found->node->is_dead()) {
            // The old node changes owner before its record is erased, which frees the id for the
            // new marker.
            _departing.push_back(found->node);
            _markers.erase(found);
            found = _markers.end();
        }
        if (found == _markers.end()) {
            auto* node = new EntityNode(_random, _ring_timing, &_layer);
            node->set_call_layer(&_calls);
            node->set_map_size(area);
            node->set_palette(&_palette);
            // A new marker starts on its target instead of gliding in, and counts as not moving
            // because there is no earlier place to compare.
            node->set_display_position(target);
            node->update_data(e, is_me, suspicion_px, bomb_px, entry.entity_id, circles, false,
                              QPointF(), running);
            _mark_dirty(*node);
            _markers.insert(entry.entity_id,
                            MarkerRecord{node, target, e.x, e.y, true,
                                         MarkerInputs{e, is_me, suspicion_px, bomb_px, circles,
                                                      false, QPointF(), running, area}});
            continue;
        }
        MarkerRecord& record = *found;
        const double dx = e.x - record.prev_ex;
        const double dy = e.y - record.prev_ey;
        const bool moving = dx != 0.0 || dy != 0.0;
        QPointF direction;
        if (moving) {
            // Scaled to length 1: a step of (3, 4) has length 5 and gives (0.6, 0.8). The moving
            // test keeps a zero step from dividing by zero.
            direction = QPointF(dx, dy) / std::hypot(dx, dy);
        }
        MarkerInputs inputs{e,      is_me,     suspicion_px, bomb_px, circles,
                            moving, direction, running,      area};
        const bool changed = inputs != record.inputs;
        if (changed) {
            // Marked before and after the update, since the node's rectangle may change: the old
            // area must be cleared and the new one drawn.
            _mark_dirty(*record.node);
            record.inputs = std::move(inputs);
        }
        record.node->set_map_size(area);
        record.node->update_data(e, is_me, suspicion_px, bomb_px, entry.entity_id, circles, moving,
                                 direction, running);
        if (changed) {
            _mark_dirty(*record.node);
        }
        // Stored only after dx and dy are taken. step_frame also derives its target from this
        // place.
        record.prev_ex = e.x;
        record.prev_ey = e.y;
        record.present = true;
    }

    for (auto it = _markers.begin(); it != _markers.end();) {
        if (it->present) {
            ++it;
        } else if (_fly_out_enabled) {
            // Repeats at later syncs without further effect.
            _mark_dirty(*it->node);
            it->node->start_death_fly_out();
            ++it;
        } else {
            // Marked before the delete, while the node's rectangle can still be read.
            _mark_dirty(*it->node);
            delete it->node;
            it = _markers.erase(it);
        }
    }
    if (!_fly_out_enabled) {
        for (EntityNode* node : _departing) {
            _mark_dirty(*node);
            delete node;
        }
        _departing.clear();
    }
}

bool MarkerLayer::step_frame(double delta_sec, const WorldPlacement& placement,
                             const QSizeF& area) {
    // Read before the flights advance, so the frame that ends the last departing flight still
    // reports movement.
    bool moving = !_departing.empty();
    for (auto it = _markers.begin(); it != _markers.end();) {
        MarkerRecord& record = *it;
        if (!record.present) {
            // Flying out: only the fly-out moves it.
            if (record.node->step_fly_out(delta_sec, area)) {
                delete record.node;
                it = _markers.erase(it);
                continue;
            }
            moving = true;
            ++it;
            continue;
        }
        // Worked out anew from the world place on every frame, so a changed placement moves the
        // markers without another sync.
        const QPointF target = placement.to_area(QPointF(record.prev_ex, record.prev_ey));
        const QPointF gap = target - record.pos;
        if (std::abs(gap.x()) < SETTLED_PX && std::abs(gap.y()) < SETTLED_PX) {
            // Snapping ends the approach; otherwise the gap would only keep shrinking and the
            // marker would go on reporting movement.
            record.pos = target;
        } else {
            // Covers a quarter of the gap per call, whatever delta_sec is: 16 pixels become 12,
            // then 9, then 6.75.
            record.pos += gap * LERP_WEIGHT;
            moving = true;
        }
        // An unchanged place asks for no repaint.
        record.node->set_display_position(record.pos);
        ++it;
    }
    for (std::size_t i = 0; i < _departing.size();) {
        if (_departing[i]->step_fly_out(delta_sec, area)) {
            delete _departing[i];
            // Erasing shifts the next node into slot i, so the index advances only when nothing
            // was removed.
            _departing.erase(_departing.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return moving;
}

void MarkerLayer::fixed_update(double step_sec) {
    // Markers flying out from the hash are stepped too, but not the departing ones.
    for (MarkerRecord& record : _markers) {
        record.node->figure().fixed_update(step_sec);
    }
}

} // namespace map
