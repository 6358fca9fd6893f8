#pragma once

#include "map/game_map.h"
#include "map/map_canvas.h"
#include "match/view_records.h"

#include <QCoreApplication>
#include <QString>

namespace map_testing {

// Shows the map panel with a map area of exactly 1280 x 720: twice the
// 640 x 360 world, so a world unit is two pixels.
inline void show_at_twice_the_world(map::GameMap& map) {
    map.resize(1296, 826);
    map.show();
    map.canvas().setFixedSize(1280, 720);
    QCoreApplication::sendPostedEvents();
    map.set_world_config({.world_w = 640,
                          .world_h = 360,
                          .suspicion_radius = 52,
                          .bomb_place_range = 48,
                          .bomb_place_tolerance = 13});
}

// A figure whose number is its id without the leading letter ("e7" is #7).
inline match::FigureEntry figure(const QString& id, double x, double y, int dir = 0) {
    return {id, match::FigureDisplayRecord{.publicNumber = id.mid(1), .x = x, .y = y, .dir = dir}};
}

} // namespace map_testing
