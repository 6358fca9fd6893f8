#pragma once

#include "fake_room.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_state.h"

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

// Puts the room into play at once: no countdown, two humans, the 640 x 360
// world, a suspicion radius of 60 and a bomb range of 40.
inline void set_play_fields(test_support::FakeRoom& room) {
    using GS = room::schemas::GameStateFields;
    using test_support::FakeRoom;
    room.set_field(GS::phase, FakeRoom::text(QStringLiteral("playing")));
    room.set_field(GS::countdownRemainingSec, FakeRoom::number(0));
    room.set_field(GS::humanCount, FakeRoom::number(2));
    room.set_field(GS::worldW, FakeRoom::number(640));
    room.set_field(GS::worldH, FakeRoom::number(360));
    room.set_field(GS::suspicionRadius, FakeRoom::number(60));
    room.set_field(GS::bombPlaceRange, FakeRoom::number(40));
}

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
