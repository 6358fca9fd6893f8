#pragma once

#include "match/view_records.h"

#include <QString>
#include <QStringList>

namespace match {

// Chooses the bomb target among the other figures within bomb range of the
// player's own figure: the one the player faces most directly, distance
// deciding between nearly equal facings, unless the player has locked another
// by cycling. While a bomb of the player's is placed, that bomb's target is
// the target instead and nothing is marked.
//
// One refresh calls select, then apply_bomb_override once the bombs are
// known, then mark_target_rings and the list flags.
class TargetSelection {
public:
    // The bomb range when the state does not give one, in world units.
    static constexpr double DEFAULT_BOMB_RANGE = 53.0;

    // Finds the figures in range (in the order of `figures`, which is the
    // order of the state's entity map), the best index and the preferred
    // entity id. Drops the lock when the set of figures in range changed.
    // Without a record for own_entity_id nothing is in range and the lock and
    // the previous set are kept.
    void select(const FigureRecords& figures, const QString& own_entity_id, double bomb_range);

    // The preferred target becomes the player's own bomb target while the
    // player has a bomb placed on a named figure, the pick of select otherwise.
    void apply_bomb_override(bool has_own_bomb, const QString& own_bomb_target);

    // Sets "targetRing" on every record: preferred, in range or none; none
    // on all while the player has a bomb placed.
    void mark_target_rings(FigureRecords& figures) const;

    // The figure list's two flags for a figure present in the state.
    [[nodiscard]] bool is_listed_as_preferred(const QString& entity_id) const;
    [[nodiscard]] bool is_listed_as_in_range(const QString& entity_id) const;

    // A cycling press: moves the lock one place forward (1) or back (-1) in
    // the last in-range list, starting from the lock or else the best index.
    // The pick follows at the next refresh.
    void cycle_target(int direction);

    // The target a place-bomb press names; empty when there is none.
    [[nodiscard]] const QString& preferred_target_id() const { return _preferred_target_id; }
    // The pick of the last select, before the bomb override.
    [[nodiscard]] const QString& preferred_entity_id() const { return _preferred_entity_id; }
    [[nodiscard]] const QStringList& in_range_ids() const { return _in_range_ids_curr; }
    [[nodiscard]] const QStringList& previous_in_range_ids() const { return _in_range_ids_prev; }
    [[nodiscard]] int current_best_index() const { return _current_best_index; }
    [[nodiscard]] int locked_target_index() const { return _locked_target_index; }

    // How directly a figure at (dx, dy) from the player is faced from the
    // direction code: twice the negated angle between the facing and the
    // figure, in radians, minus a thousandth of the distance.
    [[nodiscard]] static double facing_score(double dx, double dy, int facing_code);

private:
    [[nodiscard]] bool _set_changed() const;

    QStringList _in_range_ids_curr;
    QStringList _in_range_ids_prev;
    int _current_best_index = -1;
    int _locked_target_index = -1;
    QString _preferred_target_id;
    // Values of the current refresh.
    QString _preferred_entity_id;
    bool _has_own_bomb = false;
};

} // namespace match
