#pragma once

#include "map/bomb_countdown_ring.h"
#include "map/world_scale.h"
#include "match/game_map_view.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class QColor;
class QGraphicsItem;

namespace look {
struct MapPalette;
}

namespace platform {
class RandomSource;
}

namespace map {

class CallLayer;
class EntityNode;
class MapCanvas;

// Which figures show the two reach circles.
enum class DebugRadiusCircles { NONE, ALL, PLAYER };

// The map's markers: one per figure of the last sync, at the figure's scaled
// place and smoothed toward it frame by frame, and the markers still flying
// out. What a sync changes is held and repainted with the next frame's
// changes (see MapCanvas::hold_scene_updates), so a sync between two frames
// paints once, not twice.
class MarkerLayer {
public:
    static constexpr double LERP_WEIGHT = 0.25;
    // A marker this close to its target (in pixels, along each axis) stands
    // on it: the smoothing would only move it by invisible fractions.
    static constexpr double SETTLED_PX = 1.0 / 1024.0;
    static constexpr DebugRadiusCircles DRAW_RADIUS_CIRCLES = DebugRadiusCircles::PLAYER;

    // Everything a sync hands a marker; an unchanged set changes nothing on
    // screen.
    struct MarkerInputs {
        match::FigureDisplayRecord record;
        bool is_me = false;
        double suspicion_px = 0.0;
        double bomb_px = 0.0;
        bool circles = false;
        bool moving = false;
        QPointF direction;
        bool running = false;
        QSizeF area;

        friend bool operator==(const MarkerInputs&, const MarkerInputs&) = default;
    };

    // One marker per figure that exists or is flying out.
    struct MarkerRecord {
        EntityNode* node = nullptr;
        // Displayed place in map-area pixels.
        QPointF pos;
        // The figure's world place at the previous sync.
        double prev_ex = 0.0;
        double prev_ey = 0.0;
        // Whether the last sync held a record for the figure.
        bool present = true;
        MarkerInputs inputs;
    };

    // What a sync places the figures by, as the map holds it at the time.
    struct Surroundings {
        WorldPlacement placement;
        QSizeF area;
        double suspicion_radius = 0.0;
        double bomb_place_range = 0.0;
        // During a warning a figure outside every shelter runs.
        bool warning = false;
        QList<match::ShelterRecord> shelters;
    };

    // The markers are made under layer and draw their calls on calls; every
    // marker reads its colours from palette, which must outlive this.
    MarkerLayer(MapCanvas& canvas, QGraphicsItem& layer, CallLayer& calls,
                platform::RandomSource& random, const look::MapPalette& palette);
    ~MarkerLayer();
    MarkerLayer(const MarkerLayer&) = delete;
    MarkerLayer& operator=(const MarkerLayer&) = delete;

    // A figure gone from a sync flies out while this is on; otherwise its
    // marker goes at once, and so do the markers still flying.
    void set_fly_out_enabled(bool on) { _fly_out_enabled = on; }
    // What every bomb ring made from now on takes; rings already made keep
    // theirs.
    void set_ring_timing(const BombCountdownRing::Timing& timing) { _ring_timing = timing; }

    // Brings one marker per figure up to date, holding the repaint for the
    // next frame.
    void sync(const match::FigureRecords& figures, const QString& own_entity_id,
              const Surroundings& around);
    // The whole area repaints with the next frame, whatever the next sync
    // changes (new colours reach markers whose inputs stay the same).
    void repaint_all_with_next_frame();
    // Repaints what the syncs since the last frame changed, or the whole
    // area when full; from then on the scene repaints its own changes.
    void release_held_updates(bool full);
    // Smooths every marker toward its figure's place and moves the ones
    // flying out; whether any of them is still on its way.
    [[nodiscard]] bool step_frame(double delta_sec, const WorldPlacement& placement,
                                  const QSizeF& area);
    void fixed_update(double step_sec);

    // Behind the result table, the figures that are out of the match say so.
    void set_out(bool show, const QStringList& out_entity_ids);
    // The own figure's note, if it has a marker.
    void set_foot_note(const QString& entity_id, const QString& text, const QColor& colour);

    [[nodiscard]] const MarkerRecord* marker(const QString& entity_id) const;
    [[nodiscard]] qsizetype marker_count() const { return _markers.size(); }
    // Markers of figures that came back while their old marker still flew.
    [[nodiscard]] const std::vector<EntityNode*>& departing_markers() const { return _departing; }

private:
    void _hold_for_sync();
    void _mark_dirty(const EntityNode& node);

    MapCanvas& _canvas;
    QGraphicsItem& _layer;
    CallLayer& _calls;
    platform::RandomSource& _random;
    const look::MapPalette& _palette;
    bool _fly_out_enabled = false;
    BombCountdownRing::Timing _ring_timing;
    QHash<QString, MarkerRecord> _markers;
    std::vector<EntityNode*> _departing;
    // The scene area a held sync changed, and whether it must all repaint.
    QRectF _held_dirty;
    bool _held_full = false;
};

} // namespace map
