/*
 * Turns each call made to the two view interfaces into data that a test can compare. A setter
 * packs its arguments into a QVariantList and hands it to record() of CallLog, which appends it to
 * one list in call order; for some calls the original struct goes along as a typed record. The
 * queries read that list back by operation name, after checking the name against those the
 * constructor gave. Figures and the game-over view are also kept in members of their own, outside
 * the list. The PrintTo overloads give GoogleTest readable text when a comparison fails.
 */
#include "recording_views.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <array>

namespace match {

namespace {

// Names are found by position, so each array must follow the numeric order of its enum, starting
// at 0.
template <typename Enum, std::size_t N>
void print_name(Enum value, const std::array<const char*, N>& names, std::ostream* os) {
    // A value past the names prints "?" instead of reading out of bounds, and a negative one
    // becomes a huge index in this cast and ends there too. With three names, value 2 prints the
    // third and value 3 prints "?".
    const auto index = static_cast<std::size_t>(value);
    *os << (index < N ? names[index] : "?");
}

} // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads have to live in the
// namespace of the types they print. Value 0 prints Lobby, 1 Playing and 2 Finished.
void PrintTo(RoomPhase phase, std::ostream* os) {
    print_name(phase, std::array{"Lobby", "Playing", "Finished"}, os);
}

void PrintTo(HazardPhase phase, std::ostream* os) {
    print_name(phase, std::array{"Calm", "Warning", "Disaster", "Other"}, os);
}

// Other is the name of value 4, unlike the "?" that stands for a value beyond the list.
void PrintTo(HeadTextKind kind, std::ostream* os) {
    print_name(kind, std::array{"None", "Oath", "Suspicion", "Defuse", "Other"}, os);
}

void PrintTo(TargetRingKind kind, std::ostream* os) {
    print_name(kind, std::array{"None", "Preferred", "InRange"}, os);
}

void PrintTo(BannerPhase phase, std::ostream* os) {
    print_name(phase, std::array{"Idle", "Warning", "Disaster", "OathCd"}, os);
}

// Bools come out as 1 or 0, so a shown, steady banner with phase value 1 prints as {show 1,
// "text", blinking 0, Warning}.
void PrintTo(const TopBannerView& banner, std::ostream* os) {
    *os << "{show " << banner.show << ", \"" << banner.text.toStdString() << "\", blinking "
        << banner.blinking << ", ";
    PrintTo(banner.phase, os);
    *os << "}";
}

} // namespace match

namespace test_support {

// ADD_FAILURE marks the test as failed but does not stop it, so the callers go on with their
// search and must cope with finding nothing.
void CallLog::_check_name(const QString& op) const {
    if (!_op_names.contains(op)) {
        ADD_FAILURE() << "the view has no operation named " << op.toStdString();
    }
}

// Searches from the newest call backwards, so the first match is the latest one. The pointer leads
// into _calls and holds only until the next record() or clear(); last() and last_record() copy
// what they need before they return.
const ViewCall* CallLog::_last_call(const QString& op) const {
    _check_name(op);
    for (auto it = _calls.crbegin(); it != _calls.crend(); ++it) {
        if (it->op == op) {
            return &*it;
        }
    }
    return nullptr;
}

// The matches are copies in call order, so they stay usable after clear() or further calls.
QList<ViewCall> CallLog::calls_of(const QString& op) const {
    _check_name(op);
    QList<ViewCall> matching;
    for (const ViewCall& call : _calls) {
        if (call.op == op) {
            matching.append(call);
        }
    }
    return matching;
}

int CallLog::count(const QString& op) const {
    _check_name(op);
    int n = 0;
    for (const ViewCall& call : _calls) {
        // The comparison binds tighter than the conditional, so a match adds 1 and any other call
        // adds 0.
        n += call.op == op ? 1 : 0;
    }
    return n;
}

// For the two views here an empty list can only mean that there was no call, since each of their
// operations records at least one argument.
QVariantList CallLog::last(const QString& op) const {
    const ViewCall* call = _last_call(op);
    return call != nullptr ? call->args : QVariantList();
}

// Repeated calls appear once for each call, so a test can compare the whole sequence, order and
// repeats included.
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
    // The key is present only when a time is given, so contains() tells an absent time from a time
    // of 0.
    if (record.bombRemainingMs) {
        map.insert(QStringLiteral("bombRemainingMs"), *record.bombRemainingMs);
    }
    return map;
}

// The list is returned as one QVariant so that it takes a single place among a call's arguments:
// three figures still leave set_entities with two arguments.
QVariant figures_variant(const match::FigureRecords& figures) {
    QVariantList list;
    for (const match::FigureEntry& figure : figures) {
        list.append(QVariantMap{{QStringLiteral("entity_id"), figure.entity_id},
                                {QStringLiteral("record"), record_variant(figure.record)}});
    }
    return list;
}

// These names must match the ones the setters pass to record(), letter for letter. record() does
// not check them, so a call whose name is missing here would still be recorded, but every query
// for it would fail the test.
RecordingGameMap::RecordingGameMap()
    : CallLog({
          QStringLiteral("set_world_config"),
          QStringLiteral("set_lobby_ready_overlay"),
          QStringLiteral("set_death_anim_enabled"),
          QStringLiteral("set_game_over"),
          QStringLiteral("set_entities"),
          QStringLiteral("set_top_banner"),
          QStringLiteral("set_banner_cd_bar"),
          QStringLiteral("set_defuse_overlay"),
          QStringLiteral("set_disaster"),
          QStringLiteral("set_self_foot_note"),
          QStringLiteral("set_bomb_ring_timing"),
      }) {}

// Arguments are told apart by position alone, so tests depend on this order: world_w is at index 0
// and bomb_place_tolerance at index 4.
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

// No typed record goes with this call, so last_record() gives none for it and last_game_over()
// serves instead. That copy is not part of the call list, so clear() leaves it in place.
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
    // Kept apart from the call list, so the figures of the last call survive clear().
    _last_figures = figures;
    record(QStringLiteral("set_entities"), {figures_variant(figures), own_entity_id});
}

// The banner goes along as a typed record for last_top_banner(). last_record() compares the stored
// type with the one asked for, so it must be wrapped as a TopBannerView.
void RecordingGameMap::set_top_banner(const match::TopBannerView& banner) {
    record(QStringLiteral("set_top_banner"),
           {banner.show, banner.text, banner.blinking, QVariant::fromValue(banner.phase)},
           QVariant::fromValue(banner));
}

// The colour is nested as one list, which makes three arguments and not six.
void RecordingGameMap::set_banner_cd_bar(const match::BannerBarView& bar) {
    record(QStringLiteral("set_banner_cd_bar"),
           {bar.visible, bar.ratio, colour_variant(bar.colour)});
}

void RecordingGameMap::set_defuse_overlay(const match::DefuseOverlayView& overlay) {
    record(QStringLiteral("set_defuse_overlay"), {overlay.visible, overlay.ratio});
}

void RecordingGameMap::set_disaster(const match::DisasterView& disaster) {
    // Without shelters this stays an empty list and is still recorded, so the call has three
    // arguments either way.
    QVariantList shelters;
    for (const match::ShelterRecord& shelter : disaster.shelters) {
        shelters.append(QVariantMap{{QStringLiteral("x"), shelter.x},
                                    {QStringLiteral("y"), shelter.y},
                                    {QStringLiteral("radius"), shelter.radius}});
    }
    record(QStringLiteral("set_disaster"),
           {QVariant::fromValue(disaster.phase), disaster.remaining_sec, shelters},
           QVariant::fromValue(disaster));
}

void RecordingGameMap::set_self_foot_note(const QString& text, const match::Rgba& colour) {
    record(QStringLiteral("set_self_foot_note"), {text, colour_variant(colour)});
}

void RecordingGameMap::set_bomb_ring_timing(const match::BombRingTiming& timing) {
    record(QStringLiteral("set_bomb_ring_timing"),
           {timing.total_ms, timing.arm_ms, timing.expose_ms});
}

// As with the map panel, a new operation needs its name both here and in its setter's record()
// call.
RecordingGameUi::RecordingGameUi()
    : CallLog({
          QStringLiteral("set_connect_btn_visible"),
          QStringLiteral("set_connect_btn_text"),
          QStringLiteral("set_connect_btn_disabled"),
          QStringLiteral("set_room_info"),
          QStringLiteral("set_host_controls_editable"),
          QStringLiteral("set_feed_lines"),
          QStringLiteral("set_lobby_player_list"),
          QStringLiteral("set_defuse_prompt"),
          QStringLiteral("set_entity_list"),
          QStringLiteral("set_latency_ms"),
          QStringLiteral("set_reconnecting"),
      }) {}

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

// The whole list of lines is one argument, which last_feed_lines() takes out again as the first.
void RecordingGameUi::set_feed_lines(const QStringList& lines) {
    record(QStringLiteral("set_feed_lines"), {lines});
}

void RecordingGameUi::set_lobby_player_list(const match::LobbySeatList& list) {
    QVariantList seats;
    for (const std::optional<match::LobbySeat>& seat : list.seats) {
        // An empty seat still takes its place, so an index in the recorded list is the index of
        // the seat: taken, empty, taken gives three entries, with the last at index 2.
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
            list.host_session_id},
           QVariant::fromValue(list));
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
    record(QStringLiteral("set_entity_list"), {list}, QVariant::fromValue(items));
}

// Both branches are QVariant to give the conditional one type. The call has one argument in either
// case, and a latency of 0 stays distinct from an absent one.
void RecordingGameUi::set_latency_ms(std::optional<int> latency_ms) {
    record(QStringLiteral("set_latency_ms"), {latency_ms ? QVariant(*latency_ms) : QVariant()});
}

void RecordingGameUi::set_reconnecting(std::optional<int> attempt) {
    record(QStringLiteral("set_reconnecting"), {attempt ? QVariant(*attempt) : QVariant()});
}

QStringList RecordingGameUi::last_feed_lines() const {
    const QVariantList args = last(QStringLiteral("set_feed_lines"));
    // first() needs a list that is not empty, hence the check. No call and a call without lines
    // both give an empty result; count() tells them apart.
    return args.isEmpty() ? QStringList() : args.first().toStringList();
}

match::FigureListItems RecordingGameUi::last_entity_items() const {
    return last_record<match::FigureListItems>(QStringLiteral("set_entity_list"))
        .value_or(match::FigureListItems());
}

std::optional<match::FigureListItem> RecordingGameUi::last_entity_item(const QString& id) const {
    // The loop runs over a temporary copy of the list that lives until the loop ends, so the item
    // is returned by value. If an id is listed twice, the first one wins.
    for (const match::FigureListItem& item : last_entity_items()) {
        if (item.entity_id == id) {
            return item;
        }
    }
    return std::nullopt;
}

} // namespace test_support
