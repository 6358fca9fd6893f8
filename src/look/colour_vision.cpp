/*
 * Turns the colour vision setting into its settings word and back, and into the map colours it
 * selects.
 */
#include "look/colour_vision.h"

#include "look/palette.h"

namespace look {

QString colour_vision_name(ColourVision vision) {
    return vision == ColourVision::red_green ? QStringLiteral("red_green")
                                             : QStringLiteral("standard");
}

ColourVision colour_vision_from_name(const QString& name) {
    return name == QLatin1String("red_green") ? ColourVision::red_green : ColourVision::standard;
}

MapPalette MapPalette::of(ColourVision vision) {
    if (vision == ColourVision::red_green) {
        // The values fill MapPalette's fields by position, so reordering the fields would silently
        // swap colours; an unarmed bomb is the same grey in both sets.
        return {red_green::TARGET_RING_PREFERRED, red_green::TARGET_RING_IN_RANGE,
                rings::COLOR_GRAY, red_green::BOMB_ARMED, red_green::BOMB_EXPOSED};
    }
    return {marker::TARGET_RING_PREFERRED, marker::TARGET_RING_IN_RANGE, rings::COLOR_GRAY,
            rings::COLOR_RED, rings::COLOR_ORANGE};
}

} // namespace look
