#pragma once

#include <QColor>
#include <QHash>
#include <QString>

namespace look {

// The colour of a figure, from its entity id, on its marker and in the side
// panel alike: ids spread over the hue circle at one saturation and value.
inline constexpr double ENTITY_SATURATION = 0.65;
inline constexpr double ENTITY_VALUE = 0.9;

// The same id gives the same colour on every call and in every run; the
// empty id gives a colour too.
[[nodiscard]] QColor color_from_entity_id(const QString& entity_id);

// color_from_entity_id worked out once per id. Working a colour out seeds a
// random generator, and the side panel's list asks for every figure at every
// refresh: with 256 figures that was a fifth of the main thread. At most
// MAX_KEPT ids are remembered; beyond that the cache starts afresh, so a
// server that keeps making new ids cannot grow it.
class EntityColourCache {
public:
    static constexpr qsizetype MAX_KEPT = 4096;

    [[nodiscard]] QColor of(const QString& entity_id);
    [[nodiscard]] qsizetype size() const { return _colours.size(); }

private:
    QHash<QString, QColor> _colours;
};

} // namespace look
