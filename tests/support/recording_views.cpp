#include "recording_views.h"

#include <QVariantMap>

namespace test_support {

QList<ViewCall> CallLog::calls_of(const QString& op) const {
    QList<ViewCall> matching;
    for (const ViewCall& call : _calls) {
        if (call.op == op) {
            matching.append(call);
        }
    }
    return matching;
}

int CallLog::count(const QString& op) const {
    int n = 0;
    for (const ViewCall& call : _calls) {
        n += call.op == op ? 1 : 0;
    }
    return n;
}

QVariantList CallLog::last(const QString& op) const {
    for (auto it = _calls.crbegin(); it != _calls.crend(); ++it) {
        if (it->op == op) {
            return it->args;
        }
    }
    return {};
}

QStringList CallLog::ops() const {
    QStringList names;
    for (const ViewCall& call : _calls) {
        names.append(call.op);
    }
    return names;
}

QVariant colour_variant(const match::Rgba& colour) {
    return QVariantList{colour.r, colour.g, colour.b, colour.a};
}

QVariantMap record_variant(const match::FigureDisplayRecord& record) {
    QVariantMap map{
        {QStringLiteral("publicNumber"), record.publicNumber},
        {QStringLiteral("x"), record.x},
        {QStringLiteral("y"), record.y},
        {QStringLiteral("dir"), record.dir},
        {QStringLiteral("oathDone"), record.oathDone},
        {QStringLiteral("headText"), record.headText},
        {QStringLiteral("headTextRemainingSec"), record.headTextRemainingSec},
        {QStringLiteral("headTextKind"), QVariant::fromValue(record.headTextKind)},
        {QStringLiteral("targetRing"), QVariant::fromValue(record.targetRing)},
    };
    if (record.bombRemainingMs) {
        map.insert(QStringLiteral("bombRemainingMs"), *record.bombRemainingMs);
    }
    return map;
}

QVariant figures_variant(const match::FigureRecords& figures) {
    QVariantList list;
    for (const match::FigureEntry& figure : figures) {
        list.append(QVariantMap{{QStringLiteral("entity_id"), figure.entity_id},
                                {QStringLiteral("record"), record_variant(figure.record)}});
    }
    return list;
}

void RecordingGameMap::set_world_config(const match::WorldConfig& config) {
    record(QStringLiteral("set_world_config"),
           {config.world_w, config.world_h, config.suspicion_radius, config.bomb_place_range,
            config.bomb_place_tolerance});
}

void RecordingGameMap::set_lobby_ready_overlay(const match::ReadyOverlayView& overlay) {
    record(QStringLiteral("set_lobby_ready_overlay"), {overlay.visible, overlay.is_ready});
}

void RecordingGameMap::set_death_anim_enabled(bool on) {
    record(QStringLiteral("set_death_anim_enabled"), {on});
}

void RecordingGameMap::set_game_over(const match::GameOverView& game_over) {
    _last_game_over = game_over;
    QVariantList rows;
    for (const match::ResultRowRecord& row : game_over.result_rows) {
        rows.append(QVariantMap{
            {QStringLiteral("publicNumber"), row.publicNumber},
            {QStringLiteral("nickname"), row.nickname},
            {QStringLiteral("survivalSec"), row.survivalSec},
            {QStringLiteral("outcome"), row.outcome},
            {QStringLiteral("entityId"), row.entityId},
        });
    }
    record(QStringLiteral("set_game_over"),
           {game_over.show, rows, game_over.own_entity_id, game_over.is_winner});
}

void RecordingGameMap::set_entities(const match::FigureRecords& figures,
                                    const QString& own_entity_id) {
    _last_figures = figures;
    record(QStringLiteral("set_entities"), {figures_variant(figures), own_entity_id});
}

void RecordingGameMap::set_top_banner(const match::TopBannerView& banner) {
    record(QStringLiteral("set_top_banner"),
           {banner.show, banner.text, banner.blinking, QVariant::fromValue(banner.phase)});
}

void RecordingGameMap::set_banner_cd_bar(const match::BannerBarView& bar) {
    record(QStringLiteral("set_banner_cd_bar"),
           {bar.visible, bar.ratio, colour_variant(bar.colour)});
}

void RecordingGameMap::set_defuse_overlay(const match::DefuseOverlayView& overlay) {
    record(QStringLiteral("set_defuse_overlay"), {overlay.visible, overlay.ratio});
}

void RecordingGameMap::set_disaster(const match::DisasterView& disaster) {
    QVariantList shelters;
    for (const match::ShelterRecord& shelter : disaster.shelters) {
        shelters.append(QVariantMap{{QStringLiteral("x"), shelter.x},
                                    {QStringLiteral("y"), shelter.y},
                                    {QStringLiteral("radius"), shelter.radius}});
    }
    record(QStringLiteral("set_disaster"),
           {QVariant::fromValue(disaster.phase), disaster.remaining_sec, shelters});
}

void RecordingGameMap::set_self_foot_note(const QString& text, const match::Rgba& colour) {
    record(QStringLiteral("set_self_foot_note"), {text, colour_variant(colour)});
}

void RecordingGameMap::set_bomb_ring_timing(const match::BombRingTiming& timing) {
    record(QStringLiteral("set_bomb_ring_timing"),
           {timing.total_ms, timing.arm_ms, timing.expose_ms});
}

void RecordingGameUi::set_connect_btn_visible(bool visible) {
    record(QStringLiteral("set_connect_btn_visible"), {visible});
}

void RecordingGameUi::set_connect_btn_text(const QString& text) {
    record(QStringLiteral("set_connect_btn_text"), {text});
}

void RecordingGameUi::set_connect_btn_disabled(bool disabled) {
    record(QStringLiteral("set_connect_btn_disabled"), {disabled});
}

void RecordingGameUi::set_room_info(const QString& room_name, int human_count, int bot_count) {
    record(QStringLiteral("set_room_info"), {room_name, human_count, bot_count});
}

void RecordingGameUi::set_host_controls_editable(bool editable) {
    record(QStringLiteral("set_host_controls_editable"), {editable});
}

void RecordingGameUi::set_feed_lines(const QStringList& lines) {
    record(QStringLiteral("set_feed_lines"), {lines});
}

void RecordingGameUi::set_lobby_player_list(const match::LobbySeatList& list) {
    QVariantList seats;
    for (const std::optional<match::LobbySeat>& seat : list.seats) {
        if (!seat) {
            seats.append(QVariant());
            continue;
        }
        seats.append(QVariantMap{{QStringLiteral("session_id"), seat->session_id},
                                 {QStringLiteral("nickname"), seat->nickname},
                                 {QStringLiteral("ready"), seat->ready}});
    }
    record(QStringLiteral("set_lobby_player_list"),
           {seats, list.capacity, list.bot_count, list.filled_count, list.own_session_id,
            list.host_session_id});
}

void RecordingGameUi::set_defuse_prompt(bool show) {
    record(QStringLiteral("set_defuse_prompt"), {show});
}

void RecordingGameUi::set_entity_list(const match::FigureListItems& items) {
    QVariantList list;
    for (const match::FigureListItem& item : items) {
        list.append(QVariantMap{
            {QStringLiteral("entity_id"), item.entity_id},
            {QStringLiteral("publicNumber"), item.publicNumber},
            {QStringLiteral("is_me"), item.is_me},
            {QStringLiteral("is_eliminated"), item.is_eliminated},
            {QStringLiteral("is_preferred_target"), item.is_preferred_target},
            {QStringLiteral("is_in_range"), item.is_in_range},
        });
    }
    record(QStringLiteral("set_entity_list"), {list});
}

void RecordingGameUi::set_latency_ms(std::optional<int> latency_ms) {
    record(QStringLiteral("set_latency_ms"), {latency_ms ? QVariant(*latency_ms) : QVariant()});
}

void RecordingGameUi::set_reconnecting(std::optional<int> attempt) {
    record(QStringLiteral("set_reconnecting"), {attempt ? QVariant(*attempt) : QVariant()});
}

QStringList RecordingGameUi::last_feed_lines() const {
    const QVariantList args = last(QStringLiteral("set_feed_lines"));
    return args.isEmpty() ? QStringList() : args.first().toStringList();
}

QVariantList RecordingGameUi::last_entity_list() const {
    const QVariantList args = last(QStringLiteral("set_entity_list"));
    return args.isEmpty() ? QVariantList() : args.first().toList();
}

} // namespace test_support
