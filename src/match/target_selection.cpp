/*
 * Chooses a preferred target among the figures within bomb range of the player and marks the
 * candidates with rings. The calls build on each other: select() collects the figures in range and
 * the preference, apply_bomb_override() settles the final target, and mark_target_rings() writes
 * the rings into the records. cycle_target() just moves the lock, which the next select() turns
 * into the preference. The lock is an index into the in-range list, so it is dropped when that set
 * changes.
 */
#include "match/target_selection.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace match {

namespace {

const FigureDisplayRecord* find_record(const FigureRecords& figures, const QString& entity_id) {
    for (const FigureEntry& entry : figures) {
        if (entry.entity_id == entity_id) {
            return &entry.record;
        }
    }
    return nullptr;
}

} // namespace

// Scores are zero or below, and higher is better. With facing 2 (south), a figure 1000 units to
// the south scores -1.0, while one 500 units to the east is a quarter turn off and scores about
// -3.14 - 0.5 = -3.64, so the farther one wins.
double TargetSelection::facing_score(double dx, double dy, int facing_code) {
    constexpr double pi = std::numbers::pi;
    // Screen y grows downward, so positive angles turn clockwise from east,
    // as the direction codes do; the stop code 8 faces east like 0.
    const double to_angle = std::atan2(dy, dx);
    const double face_angle = facing_code * 2.0 * pi / 8.0;
    // fmod keeps the sign of the dividend; the corrections bring the
    // difference into [-pi, pi] from either side.
    double difference = std::fmod(to_angle - face_angle + pi, 2.0 * pi) - pi;
    // Example with facing 7 and a figure exactly to the north-east: -0.785 - 5.498 + 3.142 is
    // about -3.142, fmod leaves it so, and subtracting pi gives -6.283. Adding a full turn yields
    // 0, a perfect match.
    if (difference < -pi) {
        difference += 2.0 * pi;
    } else if (difference > pi) {
        difference -= 2.0 * pi;
    }
    const double distance = std::sqrt(dx * dx + dy * dy);
    // One radian of facing weighs as much as 2000 world units of distance.
    return 2.0 * -std::abs(difference) + -distance / 1000.0;
}

void TargetSelection::select(const FigureRecords& figures, const QString& own_entity_id,
                             double bomb_range) {
    _in_range_ids_curr.clear();
    _current_best_index = -1;
    _preferred_entity_id.clear();
    // Stays false until apply_bomb_override() sets it, so that call must come before the rings are
    // marked or the is_listed methods are asked.
    _has_own_bomb = false;

    const FigureDisplayRecord* own =
        own_entity_id.isEmpty() ? nullptr : find_record(figures, own_entity_id);
    if (own == nullptr) {
        // Nothing to choose from; the lock and the previous set wait for the
        // player's next figure.
        return;
    }
    const double mx = own->x;
    const double my = own->y;
    for (const FigureEntry& entry : figures) {
        if (entry.entity_id == own_entity_id) {
            continue;
        }
        const double dx = entry.record.x - mx;
        const double dy = entry.record.y - my;
        // The edge counts as in range: with a range of 100, an offset of (60, 80) is exactly 100
        // away and is taken.
        if (std::sqrt(dx * dx + dy * dy) <= bomb_range) {
            _in_range_ids_curr.append(entry.entity_id);
        }
    }
    // An index kept over a changed set could point at another figure, so the best score decides
    // again.
    if (_set_changed()) {
        _locked_target_index = -1;
    }
    _in_range_ids_prev = _in_range_ids_curr;

    // A lone figure is index 0 without any scoring. For an empty list this 0 fails the count check
    // below, and the preference stays empty.
    _current_best_index = 0;
    if (_in_range_ids_curr.size() > 1) {
        double best_score = -std::numeric_limits<double>::infinity();
        for (qsizetype i = 0; i < _in_range_ids_curr.size(); ++i) {
            // Not null, because the ids were collected from these same figures above.
            const FigureDisplayRecord* figure = find_record(figures, _in_range_ids_curr[i]);
            const double score = facing_score(figure->x - mx, figure->y - my, own->dir);
            // Strictly greater: among equal scores the earliest figure stays.
            if (score > best_score) {
                best_score = score;
                _current_best_index = static_cast<int>(i);
            }
        }
    }

    const int count = static_cast<int>(_in_range_ids_curr.size());
    const int preferred_index = _locked_target_index >= 0 && _locked_target_index < count
                                    ? _locked_target_index
                                    : _current_best_index;
    if (preferred_index >= 0 && preferred_index < count) {
        _preferred_entity_id = _in_range_ids_curr[preferred_index];
    }
}

bool TargetSelection::_set_changed() const {
    if (_in_range_ids_curr.size() != _in_range_ids_prev.size()) {
        return true;
    }
    // With equal sizes and distinct ids, one missing old id is enough to tell: from {a, b} to {b,
    // c}, the loss of a reveals the change.
    for (const QString& id : _in_range_ids_prev) {
        if (!_in_range_ids_curr.contains(id)) {
            return true;
        }
    }
    return false;
}

void TargetSelection::apply_bomb_override(bool has_own_bomb, const QString& own_bomb_target) {
    _has_own_bomb = has_own_bomb;
    // The target of a bomb already set wins over the preference; a bomb with an empty target falls
    // back to it.
    _preferred_target_id =
        has_own_bomb && !own_bomb_target.isEmpty() ? own_bomb_target : _preferred_entity_id;
}

void TargetSelection::mark_target_rings(FigureRecords& figures) const {
    for (FigureEntry& entry : figures) {
        TargetRingKind ring = TargetRingKind::None;
        if (!_has_own_bomb) {
            if (!_preferred_entity_id.isEmpty() && entry.entity_id == _preferred_entity_id) {
                ring = TargetRingKind::Preferred;
            } else if (_in_range_ids_curr.contains(entry.entity_id)) {
                ring = TargetRingKind::InRange;
            }
        }
        // Written for figures without a ring too, so that a ring from an earlier pass is removed.
        entry.record.targetRing = ring;
    }
}

bool TargetSelection::is_listed_as_preferred(const QString& entity_id) const {
    return !_has_own_bomb && !_preferred_entity_id.isEmpty() && entity_id == _preferred_entity_id;
}

bool TargetSelection::is_listed_as_in_range(const QString& entity_id) const {
    return !_has_own_bomb && _in_range_ids_curr.contains(entity_id);
}

void TargetSelection::cycle_target(int direction) {
    if (_in_range_ids_curr.isEmpty()) {
        return;
    }
    const int n = static_cast<int>(_in_range_ids_curr.size());
    // The first step starts from the best-scored figure, later ones from the lock. With three
    // figures in range, a step of -1 from index 0 gives (-1 % 3 + 3) % 3 = 2, the last one.
    const int start = _locked_target_index >= 0 ? _locked_target_index : _current_best_index;
    // A modulo that never goes negative, whatever the step.
    _locked_target_index = ((start + direction) % n + n) % n;
}

} // namespace match
