#pragma once

#include "match/game_map_view.h"
#include "match/game_ui_view.h"

#include <cstddef>
#include <optional>

namespace match_bench {

// Views that count what they are handed and keep the last figures and list,
// as the real panels do, so that a benchmark pays for the records built and
// passed but not for drawing them.
class CountingGameMap final : public match::GameMapView {
public:
    void set_world_config(const match::WorldConfig&) override { ++calls; }
    void set_lobby_ready_overlay(const match::ReadyOverlayView&) override { ++calls; }
    void set_death_anim_enabled(bool) override { ++calls; }
    void set_game_over(const match::GameOverView& game_over) override {
        ++calls;
        items += static_cast<std::size_t>(game_over.result_rows.size());
    }
    void set_entities(const match::FigureRecords& figures, const QString&) override {
        ++calls;
        items += static_cast<std::size_t>(figures.size());
        // The map panel keeps the records it was given until the next call.
        last_figures = figures;
    }
    void set_top_banner(const match::TopBannerView&) override { ++calls; }
    void set_banner_cd_bar(const match::BannerBarView&) override { ++calls; }
    void set_defuse_overlay(const match::DefuseOverlayView&) override { ++calls; }
    void set_disaster(const match::DisasterView&) override { ++calls; }
    void set_self_foot_note(const QString&, const match::Rgba&) override { ++calls; }
    void set_bomb_ring_timing(const match::BombRingTiming&) override { ++calls; }

    std::size_t calls = 0;
    std::size_t items = 0;
    match::FigureRecords last_figures;
};

class CountingGameUi final : public match::GameUiView {
public:
    void set_connect_btn_visible(bool) override { ++calls; }
    void set_connect_btn_text(const QString&) override { ++calls; }
    void set_connect_btn_disabled(bool) override { ++calls; }
    // Called once by every full refresh.
    void set_room_info(const QString&, int, int) override {
        ++calls;
        ++refreshes;
    }
    void set_host_controls_editable(bool) override { ++calls; }
    void set_feed_lines(const QStringList& lines) override {
        ++calls;
        items += static_cast<std::size_t>(lines.size());
    }
    void set_lobby_player_list(const match::LobbySeatList&) override { ++calls; }
    void set_defuse_prompt(bool) override { ++calls; }
    void set_entity_list(const match::FigureListItems& list) override {
        ++calls;
        items += static_cast<std::size_t>(list.size());
        last_entity_list = list;
    }
    void set_latency_ms(std::optional<int>) override { ++calls; }
    void set_reconnecting(std::optional<int>) override { ++calls; }

    std::size_t calls = 0;
    std::size_t items = 0;
    std::size_t refreshes = 0;
    match::FigureListItems last_entity_list;
};

} // namespace match_bench
