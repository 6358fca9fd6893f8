#pragma once

#include "match/game_map_view.h"
#include "match/game_ui_view.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace test_support {

// One recorded call: the operation's name and its arguments as variants
// (figures as a list of {"entity_id", "record"} maps, colours as [r, g, b, a]).
struct ViewCall {
    QString op;
    QVariantList args;
};

// Shared recording of calls, in the order they were made.
class CallLog {
public:
    void record(QString op, QVariantList args) {
        _calls.append(ViewCall{std::move(op), std::move(args)});
    }
    [[nodiscard]] const QList<ViewCall>& calls() const { return _calls; }
    [[nodiscard]] QList<ViewCall> calls_of(const QString& op) const;
    [[nodiscard]] int count(const QString& op) const;
    // Arguments of the last call of op; empty when there was none.
    [[nodiscard]] QVariantList last(const QString& op) const;
    [[nodiscard]] QStringList ops() const;
    void clear() { _calls.clear(); }

private:
    QList<ViewCall> _calls;
};

[[nodiscard]] QVariant colour_variant(const match::Rgba& colour);
[[nodiscard]] QVariant figures_variant(const match::FigureRecords& figures);

// A map panel that records every call made to it.
class RecordingGameMap final : public match::GameMapView, public CallLog {
public:
    void set_world_config(int world_w, int world_h, int suspicion_radius, int bomb_place_range,
                          int bomb_place_tolerance) override;
    void set_lobby_ready_overlay(bool visible, bool is_ready) override;
    void set_death_anim_enabled(bool on) override;
    void set_game_over(bool show, const QVariantList& result_rows, const QString& own_entity_id,
                       bool is_winner) override;
    void set_entities(const match::FigureRecords& figures, const QString& own_entity_id) override;
    void set_top_banner(bool show, const QString& text, bool blinking,
                        const QString& phase) override;
    void set_banner_cd_bar(bool visible, double ratio, const match::Rgba& colour) override;
    void set_defuse_overlay(bool visible, double ratio) override;
    void set_disaster(const QString& phase, double remaining_sec,
                      const QVariantList& shelters) override;
    void set_self_foot_note(const QString& text, const match::Rgba& colour) override;
    void set_bomb_ring_timing(double total_ms, double arm_ms, double expose_ms) override;

    // The figures of the last set_entities, in the order given.
    [[nodiscard]] const match::FigureRecords& last_figures() const { return _last_figures; }

private:
    match::FigureRecords _last_figures;
};

// A side panel that records every call made to it.
class RecordingGameUi final : public match::GameUiView, public CallLog {
public:
    void set_connect_btn_visible(bool visible) override;
    void set_connect_btn_text(const QString& text) override;
    void set_connect_btn_disabled(bool disabled) override;
    void set_room_info(const QString& room_name, int human_count, int bot_count) override;
    void set_host_controls_editable(bool editable) override;
    void set_feed_lines(const QStringList& lines) override;
    void set_lobby_player_list(const QVariantList& seats, int capacity, int bot_count,
                               int filled_count, const QString& own_session_id,
                               const QString& host_session_id) override;
    void set_defuse_prompt(bool show) override;
    void set_entity_list(const QVariantList& items) override;

    [[nodiscard]] QStringList last_feed_lines() const;
    [[nodiscard]] QVariantList last_entity_list() const;
};

} // namespace test_support
