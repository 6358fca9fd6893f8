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

QVariant figures_variant(const match::FigureRecords& figures) {
    QVariantList list;
    for (const match::FigureEntry& figure : figures) {
        list.append(QVariantMap{{QStringLiteral("entity_id"), figure.entity_id},
                                {QStringLiteral("record"), figure.record}});
    }
    return list;
}

void RecordingGameMap::set_world_config(int world_w, int world_h, int suspicion_radius,
                                        int bomb_place_range, int bomb_place_tolerance) {
    record(QStringLiteral("set_world_config"),
           {world_w, world_h, suspicion_radius, bomb_place_range, bomb_place_tolerance});
}

void RecordingGameMap::set_lobby_ready_overlay(bool visible, bool is_ready) {
    record(QStringLiteral("set_lobby_ready_overlay"), {visible, is_ready});
}

void RecordingGameMap::set_death_anim_enabled(bool on) {
    record(QStringLiteral("set_death_anim_enabled"), {on});
}

void RecordingGameMap::set_game_over(bool show, const QVariantList& result_rows,
                                     const QString& own_entity_id, bool is_winner) {
    record(QStringLiteral("set_game_over"), {show, result_rows, own_entity_id, is_winner});
}

void RecordingGameMap::set_entities(const match::FigureRecords& figures,
                                    const QString& own_entity_id) {
    _last_figures = figures;
    record(QStringLiteral("set_entities"), {figures_variant(figures), own_entity_id});
}

void RecordingGameMap::set_top_banner(bool show, const QString& text, bool blinking,
                                      const QString& phase) {
    record(QStringLiteral("set_top_banner"), {show, text, blinking, phase});
}

void RecordingGameMap::set_banner_cd_bar(bool visible, double ratio, const match::Rgba& colour) {
    record(QStringLiteral("set_banner_cd_bar"), {visible, ratio, colour_variant(colour)});
}

void RecordingGameMap::set_defuse_overlay(bool visible, double ratio) {
    record(QStringLiteral("set_defuse_overlay"), {visible, ratio});
}

void RecordingGameMap::set_disaster(const QString& phase, double remaining_sec,
                                    const QVariantList& shelters) {
    record(QStringLiteral("set_disaster"), {phase, remaining_sec, shelters});
}

void RecordingGameMap::set_self_foot_note(const QString& text, const match::Rgba& colour) {
    record(QStringLiteral("set_self_foot_note"), {text, colour_variant(colour)});
}

void RecordingGameMap::set_bomb_ring_timing(double total_ms, double arm_ms, double expose_ms) {
    record(QStringLiteral("set_bomb_ring_timing"), {total_ms, arm_ms, expose_ms});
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

void RecordingGameUi::set_lobby_player_list(const QVariantList& seats, int capacity, int bot_count,
                                            int filled_count, const QString& own_session_id,
                                            const QString& host_session_id) {
    record(QStringLiteral("set_lobby_player_list"),
           {seats, capacity, bot_count, filled_count, own_session_id, host_session_id});
}

void RecordingGameUi::set_defuse_prompt(bool show) {
    record(QStringLiteral("set_defuse_prompt"), {show});
}

void RecordingGameUi::set_entity_list(const QVariantList& items) {
    record(QStringLiteral("set_entity_list"), {items});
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
