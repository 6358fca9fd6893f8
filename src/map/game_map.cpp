#include "map/game_map.h"

#include "look/fonts.h"
#include "look/palette.h"
#include "look/style_sheets.h"
#include "map/aspect_ratio_box.h"
#include "map/bomb_countdown_ring.h"
#include "map/call_layer.h"
#include "map/defuse_overlay.h"
#include "map/disaster_banner.h"
#include "map/disaster_overlay.h"
#include "map/group_node.h"
#include "map/map_canvas.h"
#include "map/world_scale.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "ui_game_map.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace map {

namespace {

constexpr double Z_RESULT_OVERLAY = 10.0;

QColor to_colour(const match::Rgba& c) {
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g),
                            static_cast<float>(c.b), static_cast<float>(c.a));
}

// Result table columns: minimum widths; the last takes what remains.
constexpr int COLUMN_WIDTHS[] = {48, 100, 80, 0};
constexpr int ROW_MARGIN = 6;

} // namespace

GameMap::GameMap(platform::FrameLoop& frame_loop, const platform::Clock& clock,
                 platform::RandomSource& random, QWidget* parent, ActionKeyName key_name)
    : QWidget(parent), _ui(std::make_unique<Ui::GameMap>()), _frame_loop(frame_loop),
      _frames(frame_loop), _clock(clock) {
    _ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    const QString sheet = look::style_sheet_resource(QStringLiteral(":/map/game_map.qss"));
    setStyleSheet(sheet);
    const QFont ui_font = look::ui_font(16);
    setFont(ui_font);
    _ui->LobbyReadyOverlay->setAttribute(Qt::WA_StyledBackground);
    _ui->GameOverOverlay->setAttribute(Qt::WA_StyledBackground);
    _ui->GameOverPanel->setAttribute(Qt::WA_StyledBackground);
    _ui->MapHolder->set_ratio(AspectRatioBox::DEFAULT_RATIO);

    // The scene: one unit per map-area pixel; markers move every frame, so
    // no spatial index is kept for them.
    _scene = new QGraphicsScene(this);
    _scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    _ui->MapCanvas->setScene(_scene);
    _entity_layer = new GroupNode;
    _entity_layer->setObjectName(QStringLiteral("EntityLayer"));
    _scene->addItem(_entity_layer);

    // The result overlay lives in the scene at draw order 10, above the
    // markers, so that a marker in its fly-out (20) passes over it. A layout
    // cannot put a widget into a scene, so it moves there from the layout.
    QWidget* game_over = _ui->GameOverOverlay;
    _ui->MapViewLayout->removeWidget(game_over);
    game_over->setParent(nullptr);
    // Outside the panel it no longer inherits the panel's look.
    game_over->setAttribute(Qt::WA_TranslucentBackground);
    game_over->setStyleSheet(sheet);
    game_over->setFont(ui_font);
    _game_over_item = _scene->addWidget(game_over);
    _game_over_item->setZValue(Z_RESULT_OVERLAY);
    _game_over_item->hide();
    // The map dims under the result table; a proxied widget paints no
    // translucent background of its own, so the scene does.
    _game_over_dim = _scene->addRect(QRectF(), Qt::NoPen, look::result::DIM);
    _game_over_dim->setZValue(Z_RESULT_OVERLAY - 0.5);
    _game_over_dim->hide();
    connect(_ui->MapCanvas, &MapCanvas::area_resized, this, [this] {
        _place_game_over_item();
        _show_world_rect();
        // The markers glide to their new places.
        _changed();
    });
    _apply_panel_style(PanelStyle::Lose);

    connect(_ui->LeaveBtn, &QPushButton::clicked, this, &GameMap::game_over_leave_pressed);
    connect(_ui->RematchBtn, &QPushButton::clicked, this, &GameMap::game_over_rematch_pressed);
    connect(_ui->ReadyBtn, &QPushButton::clicked, this, &GameMap::ready_pressed);
    _ui->LobbyReadyOverlay->hide();

    _ui->DefuseOverlay->set_key_name(key_name ? key_name(QStringLiteral("defuse"))
                                              : default_action_key_name(QStringLiteral("defuse")));

    // Over the whole panel, banner included; it never takes clicks.
    _disaster_overlay = new DisasterOverlay(clock, this);
    _disaster_overlay->setGeometry(rect());
    _disaster_overlay->raise();
    _disaster_overlay->set_map_view(_ui->MapView);

    // Above the tint, what the player must read: the figures' calls, the
    // banner's words and the defuse prompt. Under a tint of 60 % no pair of
    // colours reaches 4 : 1 any more, so the prompts cannot lie beneath it.
    _prompt_layer = new QWidget(this);
    _prompt_layer->setObjectName(QStringLiteral("PromptLayer"));
    _prompt_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    _prompt_layer->setGeometry(rect());
    _call_layer = new CallLayer(*_ui->MapCanvas, _prompt_layer);
    _call_layer->setGeometry(_prompt_layer->rect());
    banner().lift_text_into(_prompt_layer);
    DefuseOverlay& defuse = defuse_overlay();
    _ui->MapViewLayout->removeWidget(&defuse);
    defuse.setParent(_prompt_layer);
    defuse.set_map_area(_ui->MapView);
    defuse.raise();
    _prompt_layer->raise();

    _markers = std::make_unique<MarkerLayer>(*_ui->MapCanvas, *_entity_layer, *_call_layer, random,
                                             _palette);

    connect(&frame_loop, &platform::FrameLoop::frame, this, &GameMap::step_frame);
    connect(&frame_loop, &platform::FrameLoop::fixed_update, this, &GameMap::_fixed_update);
}

GameMap::~GameMap() {
    // Markers go before the scene; the proxy's widget goes with the proxy.
    _markers.reset();
}

MapCanvas& GameMap::canvas() {
    return *_ui->MapCanvas;
}

DisasterBanner& GameMap::banner() {
    return *_ui->TopBanner;
}

DefuseOverlay& GameMap::defuse_overlay() {
    return *_ui->DefuseOverlay;
}

QWidget& GameMap::ready_overlay() {
    return *_ui->LobbyReadyOverlay;
}

QWidget& GameMap::game_over_overlay() {
    return *_ui->GameOverOverlay;
}

QLabel& GameMap::outcome_label() {
    return *_ui->GameOverOutcome;
}

QSize GameMap::map_area_size() const {
    return _ui->MapCanvas->area_size();
}

WorldPlacement GameMap::world_placement() {
    const QSize area = map_area_size();
    if (area.width() <= 0 || area.height() <= 0) {
        return {};
    }
    // A world of no size would put every marker at an infinite place; the
    // markers stay where the last valid world put them instead.
    const std::optional<WorldPlacement> placement = place_world(QSizeF(area), _world_w, _world_h);
    if (!placement) {
        return _last_valid_placement;
    }
    _last_valid_placement = *placement;
    return _last_valid_placement;
}

QPointF GameMap::map_scale() {
    const double scale = world_placement().scale;
    return {scale, scale};
}

void GameMap::_show_world_rect() {
    const std::optional<WorldPlacement> placement =
        place_world(QSizeF(map_area_size()), _world_w, _world_h);
    if (placement) {
        _ui->MapCanvas->set_world_rect(placement->world_rect(_world_w, _world_h));
    }
}

void GameMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _disaster_overlay->setGeometry(rect());
    _disaster_overlay->raise();
    _prompt_layer->setGeometry(rect());
    _call_layer->setGeometry(_prompt_layer->rect());
    defuse_overlay().follow_map_area();
    _prompt_layer->raise();
    _changed();
}

void GameMap::_changed() {
    _frame_loop.wake();
}

void GameMap::_place_game_over_item() {
    const QSize area = map_area_size();
    _game_over_item->setGeometry(QRectF(0, 0, area.width(), area.height()));
    _game_over_dim->setRect(QRectF(0, 0, area.width(), area.height()));
}

void GameMap::set_world_config(const match::WorldConfig& config) {
    _changed();
    _world_w = config.world_w;
    _world_h = config.world_h;
    _suspicion_radius = config.suspicion_radius;
    _bomb_place_range = config.bomb_place_range;
    _bomb_place_tolerance = config.bomb_place_tolerance;
    _disaster_overlay->set_world_size(config.world_w, config.world_h);
    _show_world_rect();
}

void GameMap::set_disaster(const match::DisasterView& disaster) {
    _changed();
    _disaster_phase = disaster.phase;
    _shelters = disaster.shelters;
    _disaster_overlay->set_disaster(disaster.phase, disaster.remaining_sec, disaster.shelters);
}

void GameMap::set_top_banner(const match::TopBannerView& view) {
    _changed();
    DisasterBanner& top = banner();
    top.show();
    if (!view.show || view.phase == match::BannerPhase::Idle) {
        top.set_phase(match::BannerPhase::Idle);
        top.set_message(QStringLiteral("别杀机器人！"), false);
        return;
    }
    top.set_phase(view.phase);
    top.set_message(view.text, view.blinking);
}

void GameMap::set_banner_cd_bar(const match::BannerBarView& bar) {
    _changed();
    banner().set_cd_bar(bar.visible, bar.ratio, to_colour(bar.colour));
}

void GameMap::set_defuse_overlay(const match::DefuseOverlayView& overlay) {
    _changed();
    defuse_overlay().set_defuse(overlay.visible, overlay.ratio);
}

void GameMap::set_lobby_ready_overlay(const match::ReadyOverlayView& overlay) {
    _ui->LobbyReadyOverlay->setVisible(overlay.visible);
    if (overlay.visible) {
        _ui->ReadyBtn->setText(overlay.is_ready ? QStringLiteral("取消") : QStringLiteral("就绪"));
    }
}

void GameMap::set_death_anim_enabled(bool on) {
    _markers->set_fly_out_enabled(on);
}

void GameMap::set_bomb_ring_timing(const match::BombRingTiming& timing) {
    _markers->set_ring_timing(
        BombCountdownRing::Timing::clamped(timing.total_ms, timing.arm_ms, timing.expose_ms));
}

void GameMap::set_self_foot_note(const QString& text, const match::Rgba& colour) {
    _changed();
    _markers->set_foot_note(_own_entity_id, text, to_colour(colour));
}

const GameMap::MarkerRecord* GameMap::marker(const QString& entity_id) const {
    return _markers->marker(entity_id);
}

void GameMap::set_entities(const match::FigureRecords& figures, const QString& own_entity_id) {
    _changed();
    _figures = figures;
    _own_entity_id = own_entity_id;
    _sync_markers();
}

void GameMap::_sync_markers() {
    _markers->sync(_figures, _own_entity_id,
                   MarkerLayer::Surroundings{
                       world_placement(), map_area_size(), _suspicion_radius, _bomb_place_range,
                       _disaster_phase == match::HazardPhase::Warning, _shelters});
}

void GameMap::step_frame(double delta_sec) {
    // The syncs since the last frame repaint now, the whole area while the
    // result table shows (its buttons light up under the pointer); from here
    // on the scene's changes repaint themselves.
    _markers->release_held_updates(_game_over_item->isVisible());
    const bool moving = _markers->step_frame(delta_sec, world_placement(), map_area_size());

    const std::int64_t now_ms = _clock.monotonic_ms();
    defuse_overlay().step_frame();
    banner().step_frame(now_ms);
    _disaster_overlay->step_frame();
    // The scene repaints what its items changed; nothing changed, nothing
    // is painted.
    _call_layer->refresh();
    _frames.set_needed(moving || banner().animating() || _disaster_overlay->pulsing());
}

void GameMap::_fixed_update(double step_sec) {
    _markers->fixed_update(step_sec);
}

void GameMap::_apply_panel_style(PanelStyle style) {
    _panel_style = style;
    const bool win = style == PanelStyle::Win;
    _ui->GameOverPanel->setStyleSheet(look::style_sheet_resource(
        QStringLiteral(":/map/result_panel.qss"),
        {{QStringLiteral("background"),
          win ? look::result::WIN_BACKGROUND : look::result::LOSE_BACKGROUND},
         {QStringLiteral("border"), win ? look::result::WIN_BORDER : look::result::LOSE_BORDER}}));
    _ui->GameOverPanelLayout->setContentsMargins(24, 24, 24, 24);
}

void GameMap::_clear_result_rows() {
    QLayout* table = _ui->ResultTableVBox;
    while (QLayoutItem* item = table->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void GameMap::_add_result_row(const QStringList& texts, const QColor* colour, bool is_own) {
    auto* row = new QWidget(_ui->ResultTable);
    // The own row's colour alone reads at about 2 : 1 on either panel, so a
    // dark band behind it marks the row and lets its colour stand out.
    row->setObjectName(is_own ? QStringLiteral("OwnResultRow") : QStringLiteral("ResultRow"));
    row->setAttribute(Qt::WA_StyledBackground, is_own);
    auto* layout = new QHBoxLayout(row);
    // Every row keeps the band's margins, so the columns line up.
    layout->setContentsMargins(ROW_MARGIN, 0, ROW_MARGIN, 0);
    layout->setSpacing(12);
    const bool header = colour == nullptr;
    const QColor text = header ? look::theme::TEXT : *colour;
    // The program's sheet gives every widget one colour and size, which
    // would beat a palette or a font set here.
    const QString sheet = look::own_text_sheet(
        text, QStringLiteral("font-size: 17px; font-weight: %1; background: transparent;")
                  .arg(header ? QStringLiteral("bold") : QStringLiteral("normal")));
    for (int column = 0; column < 4; ++column) {
        auto* label = new QLabel(texts.value(column), row);
        label->setTextFormat(Qt::PlainText);
        label->setFont(look::ui_font(17, header));
        label->setStyleSheet(sheet);
        if (COLUMN_WIDTHS[column] > 0) {
            label->setMinimumWidth(COLUMN_WIDTHS[column]);
        }
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
        layout->addWidget(label, COLUMN_WIDTHS[column] > 0 ? 0 : 1);
    }
    _ui->ResultTableVBox->addWidget(row);
}

QList<QList<QLabel*>> GameMap::result_rows() const {
    QList<QList<QLabel*>> rows;
    for (int i = 0; i < _ui->ResultTableVBox->count(); ++i) {
        QWidget* row = _ui->ResultTableVBox->itemAt(i)->widget();
        if (row != nullptr) {
            rows.append(row->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly));
        }
    }
    return rows;
}

void GameMap::set_game_over(const match::GameOverView& game_over) {
    _changed();
    _game_over_item->setVisible(game_over.show);
    _game_over_dim->setVisible(game_over.show);
    // A call still showing at the end would lie over the table.
    _call_layer->setVisible(!game_over.show);
    // Behind the table, the figures that are out of the match say so.
    _markers->set_out(game_over.show, game_over.out_entity_ids);
    if (!game_over.show) {
        return;
    }
    _place_game_over_item();
    _clear_result_rows();
    _add_result_row({QStringLiteral("玩家"), QStringLiteral("昵称"), QStringLiteral("存活时间"),
                     QStringLiteral("结局")},
                    nullptr, false);
    const QColor own = game_over.is_winner ? own_row_won() : own_row_lost();
    const QColor other = other_row();
    for (const match::ResultRowRecord& row : game_over.result_rows) {
        const bool is_own =
            !game_over.own_entity_id.isEmpty() && game_over.own_entity_id == row.entityId;
        _add_result_row({QStringLiteral("#%1").arg(row.publicNumber), row.nickname,
                         QStringLiteral("%1 秒").arg(row.survivalSec, 0, 'f', 1), row.outcome},
                        is_own ? &own : &other, is_own);
    }
    _apply_panel_style(game_over.is_winner ? PanelStyle::Win : PanelStyle::Lose);
    // Only a player who had a figure in the match has an outcome.
    const bool took_part = !game_over.own_entity_id.isEmpty();
    _ui->GameOverOutcome->setText(!took_part            ? QString()
                                  : game_over.is_winner ? QStringLiteral("你赢了！")
                                                        : QStringLiteral("你输了"));
    _ui->GameOverOutcome->setVisible(took_part);
}

void GameMap::set_colour_vision(look::ColourVision vision) {
    _palette = look::MapPalette::of(vision);
    // The markers take the colours at the next sync, whose inputs may be
    // the same as before.
    _markers->repaint_all_with_next_frame();
    _changed();
}

void GameMap::set_hazard_clarity(bool on) {
    _disaster_overlay->set_clarity(on);
    _disaster_overlay->set_underlay_repaint(
        on ? [this](const QRectF& rect) { _ui->MapCanvas->update_underlay(rect); }
           : DisasterOverlay::UnderlayRepaint());
    if (on) {
        _ui->MapCanvas->set_underlay(
            [this](QPainter& painter) { _disaster_overlay->paint_under_figures(painter); });
    } else {
        _ui->MapCanvas->set_underlay({});
    }
}

} // namespace map
