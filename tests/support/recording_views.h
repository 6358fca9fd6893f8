#pragma once

#include "match/game_map_view.h"
#include "match/game_ui_view.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <ostream>

namespace match {

// Readable enum values in test failures.
void PrintTo(RoomPhase phase, std::ostream* os);
void PrintTo(HazardPhase phase, std::ostream* os);
void PrintTo(HeadTextKind kind, std::ostream* os);
void PrintTo(TargetRingKind kind, std::ostream* os);
void PrintTo(BannerPhase phase, std::ostream* os);
void PrintTo(const TopBannerView& banner, std::ostream* os);

} // namespace match

namespace test_support {

// One recorded call: the operation's name and its arguments as variants
// (records as maps under their key names, figures as a list of
// {"entity_id", "record"} maps, colours as [r, g, b, a], an empty seat as an
// invalid variant, an absent latency or reconnect attempt likewise). Phases
// and kinds keep their enum type: QVariant::fromValue(match::BannerPhase::
// Warning) is what a banner's phase compares equal to.
struct ViewCall {
    QString op;
    QVariantList args;
    // The record the call was given, as its own type (a TopBannerView, the
    // FigureListItems, ...); invalid for calls of plain values.
    QVariant record;
};

// Shared recording of calls, in the order they were made. It knows the
// names of its view's operations: asking for any other name fails the test,
// so a misspelt name cannot pass for an operation that was never called.
class CallLog {
public:
    explicit CallLog(QStringList op_names) : _op_names(std::move(op_names)) {}

    void record(QString op, QVariantList args, QVariant record = {}) {
        _calls.append(ViewCall{std::move(op), std::move(args), std::move(record)});
    }
    [[nodiscard]] const QList<ViewCall>& calls() const { return _calls; }
    [[nodiscard]] QList<ViewCall> calls_of(const QString& op) const;
    [[nodiscard]] int count(const QString& op) const;
    // Arguments of the last call of op; empty when there was none.
    [[nodiscard]] QVariantList last(const QString& op) const;
    // The record of the last call of op; none when there was none.
    template <typename Record>
    [[nodiscard]] std::optional<Record> last_record(const QString& op) const {
        const ViewCall* call = _last_call(op);
        if (call == nullptr || call->record.metaType() != QMetaType::fromType<Record>()) {
            return std::nullopt;
        }
        return call->record.value<Record>();
    }
    [[nodiscard]] QStringList ops() const;
    // Whether op is the name of one of the view's operations.
    [[nodiscard]] bool has_operation(const QString& op) const { return _op_names.contains(op); }
    void clear() { _calls.clear(); }

private:
    [[nodiscard]] const ViewCall* _last_call(const QString& op) const;
    // Fails the running test when op names no operation of the view.
    void _check_name(const QString& op) const;

    QStringList _op_names;
    QList<ViewCall> _calls;
};

[[nodiscard]] QVariant colour_variant(const match::Rgba& colour);
[[nodiscard]] QVariant figures_variant(const match::FigureRecords& figures);
[[nodiscard]] QVariantMap record_variant(const match::FigureDisplayRecord& record);

// A map panel that records every call made to it.
class RecordingGameMap final : public match::GameMapView, public CallLog {
public:
    RecordingGameMap();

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

    // The figures of the last set_entities, in the order given.
    [[nodiscard]] const match::FigureRecords& last_figures() const { return _last_figures; }
    // The whole view of the last set_game_over (its record holds the first four fields).
    [[nodiscard]] const match::GameOverView& last_game_over() const { return _last_game_over; }
    // The last banner and hazard overlay; none when not called since the
    // last clear().
    [[nodiscard]] std::optional<match::TopBannerView> last_top_banner() const {
        return last_record<match::TopBannerView>(QStringLiteral("set_top_banner"));
    }
    [[nodiscard]] std::optional<match::DisasterView> last_disaster() const {
        return last_record<match::DisasterView>(QStringLiteral("set_disaster"));
    }

private:
    match::FigureRecords _last_figures;
    match::GameOverView _last_game_over;
};

// A side panel that records every call made to it.
class RecordingGameUi final : public match::GameUiView, public CallLog {
public:
    RecordingGameUi();

    void set_connect_btn_visible(bool visible) override;
    void set_connect_btn_text(const QString& text) override;
    void set_connect_btn_disabled(bool disabled) override;
    void set_room_info(const QString& room_name, int human_count, int bot_count) override;
    void set_host_controls_editable(bool editable) override;
    void set_feed_lines(const QStringList& lines) override;
    void set_lobby_player_list(const match::LobbySeatList& seats) override;
    void set_defuse_prompt(bool show) override;
    void set_entity_list(const match::FigureListItems& items) override;
    void set_latency_ms(std::optional<int> latency_ms) override;
    void set_reconnecting(std::optional<int> attempt) override;

    [[nodiscard]] QStringList last_feed_lines() const;
    // The items of the last set_entity_list; empty when not called since
    // the last clear().
    [[nodiscard]] match::FigureListItems last_entity_items() const;
    // The item of this entity id in the last list; none when it is not listed.
    [[nodiscard]] std::optional<match::FigureListItem> last_entity_item(const QString& id) const;
    [[nodiscard]] std::optional<match::LobbySeatList> last_lobby_seats() const {
        return last_record<match::LobbySeatList>(QStringLiteral("set_lobby_player_list"));
    }
};

} // namespace test_support
