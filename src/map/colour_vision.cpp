#include "map/colour_vision.h"

#include "map/bomb_countdown_ring.h"
#include "map/entity_node.h"

namespace map {

QString colour_vision_name(ColourVision vision) {
    return vision == ColourVision::red_green ? QStringLiteral("red_green")
                                             : QStringLiteral("standard");
}

ColourVision colour_vision_from_name(const QString& name) {
    return name == QLatin1String("red_green") ? ColourVision::red_green : ColourVision::standard;
}

MapPalette MapPalette::of(ColourVision vision) {
    if (vision == ColourVision::red_green) {
        // Blue against a dim blue for targets; grey, magenta and yellow for
        // a bomb's life: apart in hue and in brightness for either kind of
        // red-green colour blindness.
        return {QColor::fromRgbF(0.25, 0.6, 1.0, 1.0), QColor::fromRgbF(0.3, 0.4, 0.6, 0.45),
                BombCountdownRing::colour_gray(), QColor::fromRgbF(0.85, 0.25, 0.75, 1.0),
                QColor::fromRgbF(1.0, 0.85, 0.2, 1.0)};
    }
    return {EntityNode::target_ring_preferred(), EntityNode::target_ring_in_range(),
            BombCountdownRing::colour_gray(), BombCountdownRing::colour_red(),
            BombCountdownRing::colour_orange()};
}

} // namespace map
