/*
 * Tracks which figures are in the state and which were seen before but have left, and builds the
 * figure lists from both. Each take raises a counter, refreshes the cached records and marks the
 * figures it meets; a known figure with an older mark counts as out. The lists during play rely on
 * the latest take, while the closing ones are checked against the entity map passed in.
 */
#include "match/figure_roster.h"

#include "match/target_selection.h"
#include "room/state/state_node.h"

#include <QSet>

namespace match {

namespace {

const QString UNKNOWN_NUMBER = QStringLiteral("?");

QString shown_number(const QString& public_number) {
    return public_number.isEmpty() ? UNKNOWN_NUMBER : public_number;
}

} // namespace

FigureRecords FigureRoster::take(const room::StateMap& entities) {
    ++_take_count;
    FigureRecords figures;
    figures.reserve(static_cast<qsizetype>(entities.size()));
    // These pointers lead into the cache, so they are collected anew before drop_unseen can remove
    // what an earlier take pointed to.
    _present.clear();
    for (const auto& entry : entities.entries()) {
        const room::StateRecord* entity = entry.value.record();
        if (entity == nullptr) {
            // No figure to show, but still a key of the map: a known figure
            // is not listed as out either.
            _keep_listed_as_present(entry.key);
            continue;
        }
        const FigureRecordCache::Figure& figure = _cache.figure(entry.key, *entity, _take_count);
        _present.push_back(&figure);
        figures.append(FigureEntry{figure.entity_id, figure.record});
        _remember(figure.entity_id, figure.public_number);
    }
    // Figures that left the state need no cached records.
    if (_cache.size() > static_cast<std::size_t>(figures.size())) {
        _cache.drop_unseen(_take_count);
    }
    return figures;
}

// Answers from the latest take; an own figure not among those present counts as not sworn.
bool FigureRoster::has_sworn(const QString& own_entity_id) const {
    if (own_entity_id.isEmpty()) {
        return false;
    }
    for (const FigureRecordCache::Figure* figure : _present) {
        if (figure->entity_id == own_entity_id) {
            return figure->oath_done;
        }
    }
    return false;
}

void FigureRoster::_remember(const QString& entity_id, const QString& public_number) {
    const auto found = _known_index.constFind(entity_id);
    if (found != _known_index.cend()) {
        KnownFigure& known = _known[found.value()];
        known.public_number = public_number;
        known.seen_in_take = _take_count;
        return;
    }
    // The size before the push is the new figure's position. Positions stay right because single
    // figures are never removed, which also keeps the order first seen.
    _known_index.insert(entity_id, _known.size());
    _known.push_back(KnownFigure{entity_id, public_number, _take_count});
}

// Only the mark is renewed, and the last known number stays. A key never met with a record is not
// added, as there is no number to list for it.
void FigureRoster::_keep_listed_as_present(const std::string& entity_id) {
    if (_known_index.isEmpty()) {
        return;
    }
    const auto found = _known_index.constFind(
        QString::fromUtf8(entity_id.data(), static_cast<qsizetype>(entity_id.size())));
    if (found != _known_index.cend()) {
        _known[found.value()].seen_in_take = _take_count;
    }
}

FigureListItems FigureRoster::list_items(const QString& own_entity_id,
                                         const TargetSelection& targets) const {
    FigureListItems items;
    items.reserve(static_cast<qsizetype>(_known.size()));
    for (const FigureRecordCache::Figure* figure : _present) {
        const QString& key = figure->entity_id;
        items.append(FigureListItem{
            .entity_id = key,
            .publicNumber = figure->public_number,
            .is_me = key == own_entity_id,
            .is_preferred_target = targets.is_listed_as_preferred(key),
            .is_in_range = targets.is_listed_as_in_range(key),
        });
    }
    // Figures that left the state, in the order first seen, after the present ones.
    for (const KnownFigure& known : _known) {
        // A figure marked by the latest take is either listed above or still a key without a
        // record, so it must not appear as eliminated.
        if (known.seen_in_take == _take_count) {
            continue;
        }
        items.append(FigureListItem{
            .entity_id = known.entity_id,
            .publicNumber = shown_number(known.public_number),
            .is_me = known.entity_id == own_entity_id,
            .is_eliminated = true,
        });
    }
    return items;
}

QStringList FigureRoster::out_at_the_end(const room::StateMap* entities) const {
    QStringList out;
    for (const KnownFigure& known : _known) {
        // Without a map, every known figure counts as out. A key without a record still counts as
        // present.
        if (entities == nullptr || !entities->contains(known.entity_id.toStdString())) {
            out.append(known.entity_id);
        }
    }
    return out;
}

FigureListItems FigureRoster::final_list_items(const room::StateMap* entities,
                                               const QString& own_entity_id) const {
    FigureListItems items;
    QSet<QString> present;
    if (entities != nullptr) {
        for (const auto& entry : entities->entries()) {
            const QString key = QString::fromStdString(entry.key);
            // Figures never remembered are left out, as their number is unknown here. With A, B
            // and C known and the map holding C, A and D, the list is C, A, then B as eliminated.
            if (!_known_index.contains(key)) {
                continue;
            }
            present.insert(key);
            const KnownFigure& known = _known[_known_index.value(key)];
            items.append(FigureListItem{
                .entity_id = key,
                .publicNumber = shown_number(known.public_number),
                .is_me = key == own_entity_id,
            });
        }
    }
    for (const KnownFigure& known : _known) {
        if (present.contains(known.entity_id)) {
            continue;
        }
        items.append(FigureListItem{
            .entity_id = known.entity_id,
            .publicNumber = shown_number(known.public_number),
            .is_me = known.entity_id == own_entity_id,
            .is_eliminated = true,
        });
    }
    return items;
}

// Both go together, because the index holds positions in _known. The present figures and the cache
// stay until the next take.
void FigureRoster::forget_known() {
    _known.clear();
    _known_index.clear();
}

} // namespace match
