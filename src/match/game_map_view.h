#pragma once

#include "match/rgba.h"
#include "match/view_records.h"

#include <QString>

namespace match {

// What the match controller asks of the map panel. The map widget implements
// it; tests use a recording fake. Its upward events (ready, result overlay
// leave and rematch) arrive as calls on the controller's public slots.
class GameMapView {
public:
    virtual ~GameMapView() = default;

    virtual void set_world_config(const WorldConfig& config) = 0;
    virtual void set_lobby_ready_overlay(const ReadyOverlayView& overlay) = 0;
    virtual void set_death_anim_enabled(bool on) = 0;
    virtual void set_game_over(const GameOverView& game_over) = 0;
    virtual void set_entities(const FigureRecords& figures, const QString& own_entity_id) = 0;
    virtual void set_top_banner(const TopBannerView& banner) = 0;
    virtual void set_banner_cd_bar(const BannerBarView& bar) = 0;
    virtual void set_defuse_overlay(const DefuseOverlayView& overlay) = 0;
    virtual void set_disaster(const DisasterView& disaster) = 0;
    virtual void set_self_foot_note(const QString& text, const Rgba& colour) = 0;
    // The shared timing of the bomb countdown rings; rings created afterwards
    // take it.
    virtual void set_bomb_ring_timing(const BombRingTiming& timing) = 0;
};

} // namespace match
