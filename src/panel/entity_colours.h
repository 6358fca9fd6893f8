#pragma once

#include <QColor>
#include <QHash>
#include <QString>

namespace panel {

// The avatar colour of each figure, worked out once per figure. The figure
// list is handed over at every refresh in play, and working a colour out
// seeds a random generator each time: with many figures and many refreshes
// that was most of the list's cost. At most MAX_KEPT ids are remembered;
// beyond that the cache starts afresh, so a server that keeps making new
// ids cannot grow it.
class EntityColours {
public:
    static constexpr qsizetype MAX_KEPT = 1024;

    // The colour EntityBody::color_from_entity_id gives the id.
    [[nodiscard]] QColor of(const QString& entity_id);
    [[nodiscard]] qsizetype size() const { return _colours.size(); }

private:
    QHash<QString, QColor> _colours;
};

} // namespace panel
