#pragma once

#include <QColor>
#include <QString>

namespace look {

// Which colours the match screen tells its kinds apart by: the standard
// ones, or a set for red-green colour blindness that moves the greens and
// reds of targets and bombs to blues, magentas and yellows. The shapes that
// tell the kinds apart stay in both.
enum class ColourVision { standard, red_green };

// The word a settings file keeps for it, and back; anything unknown reads
// as standard.
[[nodiscard]] QString colour_vision_name(ColourVision vision);
[[nodiscard]] ColourVision colour_vision_from_name(const QString& name);

// The map's colours that tell kinds apart.
struct MapPalette {
    QColor target_preferred;
    QColor target_in_range;
    QColor bomb_unarmed;
    QColor bomb_armed;
    QColor bomb_exposed;

    [[nodiscard]] static MapPalette of(ColourVision vision);

    friend bool operator==(const MapPalette&, const MapPalette&) = default;
};

} // namespace look
