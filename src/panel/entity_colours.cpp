/*
 * Looks up a figure's colour by entity id, computing and storing it only on a miss.
 */
#include "panel/entity_colours.h"

#include "map/entity_body.h"

namespace panel {

QColor EntityColours::of(const QString& entity_id) {
    const auto found = _colours.constFind(entity_id);
    if (found != _colours.cend()) {
        return found.value();
    }
    // With 1024 ids stored, the next new id empties the cache and becomes its only entry.
    if (_colours.size() >= MAX_KEPT) {
        _colours.clear();
    }
    const QColor colour = map::EntityBody::color_from_entity_id(entity_id);
    _colours.insert(entity_id, colour);
    return colour;
}

} // namespace panel
