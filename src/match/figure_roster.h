#pragma once

#include "match/figure_record_cache.h"
#include "match/view_records.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace room {
class StateMap;
}

namespace match {

class TargetSelection;

// The figures of a match: the display records of those present in the
// state, and every figure seen since the last "assign" or lobby, in the order
// first seen, which the side panel's figure list keeps showing (as out) after
// it left. At the end of the match it makes the final list and names the
// figures that went out with it.
class FigureRoster {
public:
    // A refresh in play: the records of the figures of `entities`, in the
    // map's order, without the bomb time and the target ring. The figures
    // seen become known ones.
    [[nodiscard]] FigureRecords take(const room::StateMap& entities);

    // The figures present at the last take, in the map's order.
    [[nodiscard]] const std::vector<const FigureRecordCache::Figure*>& present() const {
        return _present;
    }
    // Whether the player's own figure was present at the last take and has sworn.
    [[nodiscard]] bool has_sworn(const QString& own_entity_id) const;

    // The figure list of the last take: the present figures with the target
    // flags, then the known figures that were not present, as out.
    [[nodiscard]] FigureListItems list_items(const QString& own_entity_id,
                                             const TargetSelection& targets) const;
    // At the end of the match: the known figures that `entities` still holds,
    // in its order, then the others as out; `entities` may be absent.
    [[nodiscard]] FigureListItems final_list_items(const room::StateMap* entities,
                                                   const QString& own_entity_id) const;
    // At the end of the match: the known figures the state no longer holds
    // (the last of them left in the patch that ended it).
    [[nodiscard]] QStringList out_at_the_end(const room::StateMap* entities) const;

    // A new figure of the player's, or the lobby: no figure is known.
    void forget_known();

private:
    struct KnownFigure {
        QString entity_id;
        QString public_number;
        // The last take whose entity map held its key; the figure list shows
        // it as out after every other.
        std::uint64_t seen_in_take = 0;
    };

    void _remember(const QString& entity_id, const QString& public_number);
    // A known figure whose key stays in the entity map without a record.
    void _keep_listed_as_present(const std::string& entity_id);

    std::uint64_t _take_count = 0;
    FigureRecordCache _cache;
    std::vector<const FigureRecordCache::Figure*> _present;
    std::vector<KnownFigure> _known;
    QHash<QString, std::size_t> _known_index;
};

} // namespace match
