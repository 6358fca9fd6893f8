#pragma once

#include "match/rgba.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace match {

// One figure handed to the map: its entity id and its figure display record.
struct FigureEntry {
    QString entity_id;
    QVariantMap record;

    friend bool operator==(const FigureEntry&, const FigureEntry&) = default;
};

// Figures in the order of the room's entity map; the map creates markers in
// this order, which decides how markers of equal draw order stack.
using FigureRecords = QList<FigureEntry>;

// What the match controller asks of the map panel. The map widget implements
// it; tests use a recording fake. Its upward events (ready, result overlay
// leave and rematch) arrive as calls on the controller's public slots.
class GameMapView {
public:
    virtual ~GameMapView() = default;

    virtual void set_world_config(int world_w, int world_h, int suspicion_radius,
                                  int bomb_place_range, int bomb_place_tolerance) = 0;
    virtual void set_lobby_ready_overlay(bool visible, bool is_ready) = 0;
    virtual void set_death_anim_enabled(bool on) = 0;
    virtual void set_game_over(bool show, const QVariantList& result_rows,
                               const QString& own_entity_id, bool is_winner) = 0;
    virtual void set_entities(const FigureRecords& figures, const QString& own_entity_id) = 0;
    virtual void set_top_banner(bool show, const QString& text, bool blinking,
                                const QString& phase) = 0;
    virtual void set_banner_cd_bar(bool visible, double ratio, const Rgba& colour) = 0;
    virtual void set_defuse_overlay(bool visible, double ratio) = 0;
    virtual void set_disaster(const QString& phase, double remaining_sec,
                              const QVariantList& shelters) = 0;
    virtual void set_self_foot_note(const QString& text, const Rgba& colour) = 0;
    // The shared timing of the bomb countdown rings, in milliseconds; rings
    // created afterwards take it.
    virtual void set_bomb_ring_timing(double total_ms, double arm_ms, double expose_ms) = 0;
};

} // namespace match
