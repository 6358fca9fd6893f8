#pragma once

#include "fake_room.h"
#include "room/schemas/entity.h"

#include <QString>
#include <QVariantMap>

#include <initializer_list>

namespace app_test {

// One figure of a test's room: its entity id, public number and place.
struct PlacedFigure {
    const char* id;
    const char* number;
    double x;
    double y;
};

// Puts the figures into the room's state, tells the player that own_id is
// its figure and delivers the patch, as a server does at the start of play.
inline void place_figures(test_support::FakeRoom& room, std::initializer_list<PlacedFigure> figures,
                          const char* own_id) {
    using EF = room::schemas::GameStateEntityFields;
    using test_support::FakeRoom;
    for (const PlacedFigure& f : figures) {
        const QString id = QLatin1String(f.id);
        room.set_entity_field(id, EF::publicNumber, FakeRoom::text(QLatin1String(f.number)));
        room.set_entity_field(id, EF::x, FakeRoom::number(f.x));
        room.set_entity_field(id, EF::y, FakeRoom::number(f.y));
    }
    room.deliver(QStringLiteral("assign"), QVariantMap{{"entityId", QLatin1String(own_id)}});
    room.apply({QStringLiteral("phase:replace"), QStringLiteral("entities:change")});
}

} // namespace app_test
