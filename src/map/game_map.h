#pragma once

#include "look/palette.h"

#include "look/colour_vision.h"
#include "map/action_key_name.h"
#include "map/marker_layer.h"
#include "map/world_scale.h"
#include "match/game_map_view.h"
#include "platform/frame_demand.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QGraphicsProxyWidget;
class QGraphicsRectItem;
class QGraphicsScene;
class QLabel;

namespace Ui {
class GameMap;
}

namespace platform {
class Clock;
class FrameLoop;
class RandomSource;
} // namespace platform

namespace map {

class CallLayer;
class DefuseOverlay;
class DisasterBanner;
class DisasterOverlay;
class EntityNode;
class GroupNode;
class MapCanvas;

// The map panel of the match screen: the world with its markers (MarkerLayer),
// the result and ready overlays, the defuse overlay, the hazard overlay over
// the whole panel and the top banner. It holds no game rules; everything it
// shows comes from the controller's calls.
class GameMap final : public QWidget, public match::GameMapView {
    Q_OBJECT
public:
    // Hazard clarity: during a warning or disaster the figures, their tags
    // and the shelters stay above the tint instead of under it.
    void set_hazard_clarity(bool on);

    // The colours that tell targets and bomb stretches apart, for every
    // marker from the next update on.
    void set_colour_vision(look::ColourVision vision);

    static QColor own_row_won() { return look::result::OWN_ROW_WON; }
    static QColor own_row_lost() { return look::result::OWN_ROW_LOST; }
    static QColor other_row() { return look::result::OTHER_ROW; }

    enum class PanelStyle { Win, Lose };

    using MarkerInputs = MarkerLayer::MarkerInputs;
    using MarkerRecord = MarkerLayer::MarkerRecord;

    GameMap(platform::FrameLoop& frame_loop, const platform::Clock& clock,
            platform::RandomSource& random, QWidget* parent = nullptr,
            ActionKeyName key_name = default_action_key_name);
    ~GameMap() override;

    void set_world_config(const match::WorldConfig& config) override;
    void set_lobby_ready_overlay(const match::ReadyOverlayView& overlay) override;
    void set_death_anim_enabled(bool on) override;
    void set_game_over(const match::GameOverView& game_over) override;
    void set_entities(const match::FigureRecords& figures, const QString& own_entity_id) override;
    void set_top_banner(const match::TopBannerView& banner) override;
    void set_banner_cd_bar(const match::BannerBarView& bar) override;
    void set_defuse_overlay(const match::DefuseOverlayView& overlay) override;
    void set_disaster(const match::DisasterView& disaster) override;
    void set_self_foot_note(const QString& text, const match::Rgba& colour) override;
    void set_bomb_ring_timing(const match::BombRingTiming& timing) override;

    // Where the world lies in the map area (place_world): scale 1 at the
    // area's corner while the area has no size, and the last valid
    // placement while the world's size is 0 or less.
    [[nodiscard]] WorldPlacement world_placement();
    // The scale from world units to map-area pixels, the same along both
    // axes.
    [[nodiscard]] QPointF map_scale();
    [[nodiscard]] QSize map_area_size() const;

    [[nodiscard]] const MarkerRecord* marker(const QString& entity_id) const;
    // The figures of the last sync, as the controller handed them.
    [[nodiscard]] const match::FigureRecords& figures() const { return _figures; }
    [[nodiscard]] qsizetype marker_count() const { return _markers->marker_count(); }
    // Markers of figures that came back while their old marker still flew.
    [[nodiscard]] const std::vector<EntityNode*>& departing_markers() const {
        return _markers->departing_markers();
    }
    [[nodiscard]] QGraphicsScene& scene() { return *_scene; }
    [[nodiscard]] MapCanvas& canvas();
    [[nodiscard]] DisasterBanner& banner();
    [[nodiscard]] DefuseOverlay& defuse_overlay();
    [[nodiscard]] DisasterOverlay& disaster_overlay() { return *_disaster_overlay; }
    // Where the calls are drawn, above the markers and the hazard tint.
    [[nodiscard]] CallLayer& call_layer() { return *_call_layer; }
    [[nodiscard]] QWidget& ready_overlay();
    [[nodiscard]] QWidget& game_over_overlay();
    [[nodiscard]] QGraphicsProxyWidget& game_over_item() { return *_game_over_item; }
    [[nodiscard]] PanelStyle panel_style() const { return _panel_style; }
    // The result table's rows, the header first, each with its four labels.
    [[nodiscard]] QList<QList<QLabel*>> result_rows() const;
    // The line beside the title that tells the player the outcome.
    [[nodiscard]] QLabel& outcome_label();

    // The per-frame work, also run by the frame loop: smoothing, the fly-out,
    // the overlays' bars and the banner's blinking.
    void step_frame(double delta_sec);
    // Whether the last frame left anything moving: markers on their way or
    // flying out, a blinking banner, pulsing shelters. The map asks the frame
    // loop for frames exactly while this holds.
    [[nodiscard]] bool animating() const { return _frames.needed(); }

signals:
    void ready_pressed();
    void game_over_leave_pressed();
    void game_over_rematch_pressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _fixed_update(double step_sec);
    // Shows the world's floor where the world lies, with bars beside it.
    void _show_world_rect();
    void _sync_markers();
    void _apply_panel_style(PanelStyle style);
    // The header row has no colour of its own.
    void _add_result_row(const QStringList& texts, const QColor* colour, bool is_own);
    void _clear_result_rows();
    void _place_game_over_item();

    // A change from the controller, a resize: the next frames bring the
    // picture up to date.
    void _changed();

    std::unique_ptr<Ui::GameMap> _ui;
    platform::FrameLoop& _frame_loop;
    platform::FrameDemand _frames;
    const platform::Clock& _clock;
    QGraphicsScene* _scene = nullptr;
    GroupNode* _entity_layer = nullptr;
    QGraphicsProxyWidget* _game_over_item = nullptr;
    QGraphicsRectItem* _game_over_dim = nullptr;
    DisasterOverlay* _disaster_overlay = nullptr;
    QWidget* _prompt_layer = nullptr;
    CallLayer* _call_layer = nullptr;

    double _world_w = 640.0;
    double _world_h = 360.0;
    double _suspicion_radius = 52.0;
    double _bomb_place_range = 48.0;
    double _bomb_place_tolerance = 13.0;
    WorldPlacement _last_valid_placement;
    match::HazardPhase _disaster_phase = match::HazardPhase::Calm;
    QList<match::ShelterRecord> _shelters;
    match::FigureRecords _figures;
    QString _own_entity_id;
    PanelStyle _panel_style = PanelStyle::Lose;
    look::MapPalette _palette = look::MapPalette::of(look::ColourVision::standard);
    // Made once the scene and the call layer exist; reads _palette.
    std::unique_ptr<MarkerLayer> _markers;
};

} // namespace map
