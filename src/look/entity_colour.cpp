#include "look/entity_colour.h"

#include <QHashFunctions>
#include <QRandomGenerator>

#include <cstdint>

namespace look {

QColor color_from_entity_id(const QString& entity_id) {
    // qHash with an explicit seed is the same in every run, unlike the
    // process-seeded default.
    const std::uint64_t hash = qHash(entity_id, std::size_t{0});
    // The hash is unsigned already, so its absolute value is itself.
    const auto seed = static_cast<std::uint32_t>(hash % 2147483647u);
    QRandomGenerator generator(seed);
    const double hue = generator.generateDouble();
    return QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(ENTITY_SATURATION),
                            static_cast<float>(ENTITY_VALUE), 1.0f);
}

QColor EntityColourCache::of(const QString& entity_id) {
    const auto found = _colours.constFind(entity_id);
    if (found != _colours.cend()) {
        return found.value();
    }
    if (_colours.size() >= MAX_KEPT) {
        _colours.clear();
    }
    const QColor colour = color_from_entity_id(entity_id);
    _colours.insert(entity_id, colour);
    return colour;
}

} // namespace look
