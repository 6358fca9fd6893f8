#pragma once

#include "match/rgba.h"
#include "match/state_enums.h"
#include "room/seat_count.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace match {

// The records the match controller hands to the map panel and the side
// panel. Member names are the records' key names, and each member's default
// is the value a view uses when the key is absent, so a view never has to
// guess a missing field.

// The ring around a figure that tells the player's bomb target: the
// preferred target, another figure in bomb range, or no ring.
enum class TargetRingKind {
    None,
    Preferred,
    InRange,
};

// One figure as the map draws it.
struct FigureDisplayRecord {
    QString publicNumber = QStringLiteral("?");
    double x = 0.0;
    double y = 0.0;
    int dir = 0;
    bool oathDone = false;
    QString headText;
    double headTextRemainingSec = 0.0;
    HeadTextKind headTextKind = HeadTextKind::None;
    // Only on the figure that carries the player's first bomb, while time remains.
    std::optional<double> bombRemainingMs;
    TargetRingKind targetRing = TargetRingKind::None;

    friend bool operator==(const FigureDisplayRecord&, const FigureDisplayRecord&) = default;
};

// One figure handed to the map: its entity id and its display record.
struct FigureEntry {
    QString entity_id;
    FigureDisplayRecord record;

    friend bool operator==(const FigureEntry&, const FigureEntry&) = default;
};

// Figures in the order of the room's entity map; the map creates markers in
// this order, which decides how markers of equal draw order stack.
using FigureRecords = QList<FigureEntry>;

// One row of the side panel's figure list.
struct FigureListItem {
    QString entity_id;
    QString publicNumber = QStringLiteral("?");
    bool is_me = false;
    bool is_eliminated = false;
    bool is_preferred_target = false;
    bool is_in_range = false;

    friend bool operator==(const FigureListItem&, const FigureListItem&) = default;
};
using FigureListItems = QList<FigureListItem>;

// A filled lobby seat.
struct LobbySeat {
    QString session_id;
    QString nickname = QStringLiteral("玩家");
    bool ready = false;

    friend bool operator==(const LobbySeat&, const LobbySeat&) = default;
};

// The whole lobby seat list: exactly eight seats, an empty seat as nullopt.
struct LobbySeatList {
    std::array<std::optional<LobbySeat>, room::SEAT_COUNT> seats;
    int capacity = 0;
    int bot_count = 0;
    int filled_count = 0;
    QString own_session_id;
    QString host_session_id;

    friend bool operator==(const LobbySeatList&, const LobbySeatList&) = default;
};

// One row of the result table.
struct ResultRowRecord {
    QString publicNumber = QStringLiteral("?");
    QString nickname = QStringLiteral("玩家");
    double survivalSec = 0.0;
    QString outcome;
    QString entityId;

    friend bool operator==(const ResultRowRecord&, const ResultRowRecord&) = default;
};

// The result overlay: hidden, or shown with its rows and the player's outcome.
struct GameOverView {
    bool show = false;
    QList<ResultRowRecord> result_rows;
    QString own_entity_id;
    bool is_winner = false;
    // Figures of the match that are no longer in the room state: the map
    // marks their markers as out while the table shows.
    QStringList out_entity_ids;

    friend bool operator==(const GameOverView&, const GameOverView&) = default;
};

// One shelter, in world units.
struct ShelterRecord {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;

    friend bool operator==(const ShelterRecord&, const ShelterRecord&) = default;
};

// The hazard overlay: the hazard phase, its remaining seconds and the
// shelters to draw.
struct DisasterView {
    HazardPhase phase = HazardPhase::Calm;
    double remaining_sec = 0.0;
    QList<ShelterRecord> shelters;

    friend bool operator==(const DisasterView&, const DisasterView&) = default;
};

// The world's size and the radii drawn around the player's own figure, in
// world units.
struct WorldConfig {
    int world_w = 640;
    int world_h = 360;
    int suspicion_radius = 0;
    int bomb_place_range = 0;
    int bomb_place_tolerance = 0;

    friend bool operator==(const WorldConfig&, const WorldConfig&) = default;
};

// A short note under the player's own figure.
struct FootNoteView {
    QString text;
    Rgba colour;

    friend bool operator==(const FootNoteView&, const FootNoteView&) = default;
};

// The ready overlay of the lobby.
struct ReadyOverlayView {
    bool visible = false;
    bool is_ready = false;

    friend bool operator==(const ReadyOverlayView&, const ReadyOverlayView&) = default;
};

// The look of the top banner: idle (its own text, no frame), or announcing
// a warning, a hazard or the oath cool-down.
enum class BannerPhase {
    Idle,
    Warning,
    Disaster,
    OathCd,
};

// The top banner: hidden (or with the idle phase) it shows its idle look.
struct TopBannerView {
    bool show = false;
    QString text;
    bool blinking = false;
    BannerPhase phase = BannerPhase::Idle;

    friend bool operator==(const TopBannerView&, const TopBannerView&) = default;
};

// The progress bar under the top banner.
struct BannerBarView {
    bool visible = false;
    double ratio = 0.0;
    Rgba colour{1.0, 1.0, 1.0, 1.0};

    friend bool operator==(const BannerBarView&, const BannerBarView&) = default;
};

// The defuse overlay over the map and its shrinking bar.
struct DefuseOverlayView {
    bool visible = false;
    double ratio = 0.0;

    friend bool operator==(const DefuseOverlayView&, const DefuseOverlayView&) = default;
};

// The shared timing of every bomb countdown ring, in milliseconds.
struct BombRingTiming {
    double total_ms = 7000.0;
    double arm_ms = 1000.0;
    double expose_ms = 5000.0;

    friend bool operator==(const BombRingTiming&, const BombRingTiming&) = default;
};

} // namespace match
