#pragma once

#include <QColor>

// Every colour the match screen draws with, by the part of the screen that
// draws it. The colours that tell states apart are fixed values of the
// game's design, given as RGBA reals in 0..1 (QColor::fromRgbF); colours
// given as 8-bit values are the art's own shades. A view takes its colours
// from here and keeps none of its own, so that one look is changed in one
// place and the colour-blind set sits beside the standard one.
namespace look {

// Text on the dark panels, and the two plain extremes.
namespace theme {
inline const QColor TEXT = QColor::fromRgbF(0.93, 0.93, 0.95, 1.0);
inline const QColor BLACK = QColor::fromRgbF(0.0, 0.0, 0.0, 1.0);
inline const QColor WHITE = QColor::fromRgbF(1.0, 1.0, 1.0, 1.0);
} // namespace theme

// A figure's marker on the map: its number panel, head text, foot note and
// the tag of a figure that is out.
namespace marker {
inline const QColor TARGET_RING_PREFERRED = QColor::fromRgbF(0.2, 0.85, 0.2, 1.0);
inline const QColor TARGET_RING_IN_RANGE = QColor::fromRgbF(0.35, 0.5, 0.35, 0.4);
// The number reads black on the player's own figure, white on every other.
inline const QColor NUMBER_TEXT_OWN = theme::BLACK;
inline const QColor NUMBER_TEXT_OTHER = theme::WHITE;
// Head texts by kind.
inline const QColor HEAD_OATH = QColor::fromRgbF(0.0, 1.0, 0.0, 1.0);
inline const QColor HEAD_SUSPICION = QColor::fromRgbF(1.0, 1.0, 0.0, 1.0);
inline const QColor HEAD_DEFUSE = QColor::fromRgbF(0.75, 0.75, 0.75, 1.0);
// The head panel's own look for a kind that brings no colour.
inline const QColor HEAD_PANEL_BACKGROUND = QColor::fromRgbF(0.1, 0.1, 0.15, 0.8);
inline const QColor HEAD_PANEL_BORDER = QColor::fromRgbF(1.0, 1.0, 1.0, 0.25);
inline const QColor FOOT_NOTE_BACKGROUND = QColor::fromRgbF(0.1, 0.1, 0.15, 0.85);
inline const QColor OUT_TAG_TEXT = theme::WHITE;
inline const QColor OUT_TAG_BACKGROUND = QColor::fromRgbF(0.62, 0.1, 0.1, 0.92);
inline const QColor OUT_TAG_BORDER = QColor::fromRgbF(1.0, 1.0, 1.0, 0.6);
// The dark band around the calls' glyphs, which keeps them readable on any
// figure, shelter or tint; prompts over the map wear a like one.
inline const QColor CALL_OUTLINE = QColor::fromRgbF(0.0, 0.0, 0.02, 0.9);
inline const QColor PROMPT_OUTLINE = QColor::fromRgbF(0.02, 0.02, 0.04, 0.92);
// The outline of the cut-out figure's parts.
inline const QColor CUTOUT_OUTLINE = QColor(30, 30, 40);
// The light under the player's own figure, from its centre outwards.
inline const QColor STAGE_LIGHT_CENTRE = QColor(255, 246, 190, 230);
inline const QColor STAGE_LIGHT_MIDDLE = QColor(255, 226, 120, 130);
inline const QColor STAGE_LIGHT_EDGE = QColor(255, 210, 90, 0);
} // namespace marker

// The bomb countdown ring's stretches and marks, the target ring, the radius
// circles and the avatar disc.
namespace rings {
inline const QColor COLOR_GRAY = QColor::fromRgbF(0.275, 0.275, 0.275, 1.0);
inline const QColor COLOR_RED = QColor::fromRgbF(0.9, 0.2, 0.2, 1.0);
inline const QColor COLOR_ORANGE = QColor::fromRgbF(0.95, 0.5, 0.1, 1.0);
inline const QColor MARK_LIGHT = QColor::fromRgbF(1.0, 1.0, 1.0, 0.95);
inline const QColor MARK_DARK = QColor::fromRgbF(0.1, 0.05, 0.0, 0.9);
inline const QColor TARGET_RING_INITIAL = QColor::fromRgbF(0.0, 1.0, 0.0, 1.0);
inline const QColor RADIUS_CIRCLE = theme::WHITE;
inline const QColor BODY_INITIAL = QColor::fromRgbF(0.0, 0.0, 1.0, 1.0);
} // namespace rings

// The colours for red-green colour blindness that take the place of the
// greens and reds above: blues, magentas and yellows, apart in hue and in
// brightness for either kind.
namespace red_green {
inline const QColor TARGET_RING_PREFERRED = QColor::fromRgbF(0.25, 0.6, 1.0, 1.0);
inline const QColor TARGET_RING_IN_RANGE = QColor::fromRgbF(0.3, 0.4, 0.6, 0.45);
inline const QColor BOMB_ARMED = QColor::fromRgbF(0.85, 0.25, 0.75, 1.0);
inline const QColor BOMB_EXPOSED = QColor::fromRgbF(1.0, 0.85, 0.2, 1.0);
inline const QColor SEAT_READY = QColor::fromRgbF(1.0, 0.85, 0.3, 1.0);
inline const QColor FIGURE_PREFERRED_BACKGROUND = QColor::fromRgbF(0.15, 0.3, 0.65, 0.8);
inline const QColor FIGURE_IN_RANGE_BACKGROUND = QColor::fromRgbF(0.18, 0.24, 0.4, 0.55);
} // namespace red_green

// The map's ground, drawn once per size.
namespace ground {
inline const QColor BACKDROP = QColor(22, 28, 39);
inline const QColor FLOOR_TOP = QColor(52, 86, 74);
inline const QColor FLOOR_BOTTOM = QColor(38, 66, 60);
inline const QColor GRID = QColor(255, 255, 255, 18);
inline const QColor VIGNETTE_CLEAR = QColor(0, 0, 0, 0);
inline const QColor VIGNETTE_EDGE = QColor(0, 0, 0, 90);
inline const QColor EDGE = QColor(255, 255, 255, 40);
} // namespace ground

// The overlays over the map and the banner above it.
namespace overlays {
inline const QColor DEFUSE_FILL = QColor::fromRgbF(0.9, 0.25, 0.2, 1.0);
inline const QColor DEFUSE_TEXT = QColor(255, 236, 230);
// The banner by phase: nothing announced, and any announced phase.
inline const QColor BANNER_QUIET_BACKGROUND = QColor::fromRgbF(0.12, 0.12, 0.18, 0.0);
inline const QColor BANNER_QUIET_TEXT = QColor::fromRgbF(0.9, 0.9, 0.9, 1.0);
inline const QColor BANNER_QUIET_BORDER = QColor(0, 0, 0, 0);
inline const QColor BANNER_ANNOUNCED_BACKGROUND = QColor::fromRgbF(0.2, 0.2, 0.2, 0.9);
inline const QColor BANNER_ANNOUNCED_TEXT = QColor::fromRgbF(0.95, 0.95, 0.95, 1.0);
inline const QColor BANNER_ANNOUNCED_BORDER = QColor(255, 255, 255, 46);
inline const QColor BANNER_BAR_INITIAL = theme::WHITE;
// The hazard's tint over the whole panel in every phase but calm.
inline const QColor HAZARD_TINT = QColor::fromRgbF(0.45, 0.05, 0.05, 0.6);
// A shelter's disc; its opacity is 0.5 times the blink.
inline const QColor SHELTER = QColor::fromRgbF(0.15, 0.55, 0.2, 0.5);
} // namespace overlays

// The result table over the map.
namespace result {
inline const QColor OWN_ROW_WON = QColor::fromRgbF(0.2, 0.9, 0.35, 1.0);
inline const QColor OWN_ROW_LOST = QColor::fromRgbF(0.95, 0.3, 0.25, 1.0);
inline const QColor OTHER_ROW = theme::WHITE;
inline const QColor WIN_BACKGROUND = QColor::fromRgbF(0.32, 0.6, 0.42, 0.98);
inline const QColor WIN_BORDER = QColor::fromRgbF(0.3, 0.7, 0.45, 1.0);
inline const QColor LOSE_BACKGROUND = QColor::fromRgbF(0.45, 0.22, 0.22, 0.98);
inline const QColor LOSE_BORDER = QColor::fromRgbF(0.6, 0.2, 0.2, 1.0);
// The map dims under the table.
inline const QColor DIM = QColor(5, 8, 14, 150);
} // namespace result

// The side panel: its ground, cards, rows and readouts.
namespace side_panel {
inline const QColor BACKGROUND = QColor::fromRgbF(0.08, 0.08, 0.1, 1.0);
inline const QColor CARD_FILL = QColor::fromRgbF(0.13, 0.13, 0.16, 1.0);
// A card that was given no look of its own.
inline const QColor CARD_DEFAULT_FILL = QColor(255, 255, 255, 12);
inline const QColor FEED_GROUND = QColor::fromRgbF(0.11, 0.11, 0.135, 1.0);
inline const QColor INPUT_BASE = QColor::fromRgbF(0.14, 0.14, 0.17, 1.0);
inline const QColor BUTTON = QColor::fromRgbF(0.2, 0.2, 0.24, 1.0);
inline const QColor SECONDARY_TEXT = QColor::fromRgbF(0.78, 0.78, 0.82, 1.0);
inline const QColor TITLE_TEXT = QColor::fromRgbF(0.6, 0.6, 0.66, 1.0);
inline const QColor DEFUSE_PROMPT_BACKGROUND = QColor::fromRgbF(0.7, 0.15, 0.15, 0.95);
inline const QColor DEFUSE_PROMPT_BORDER = QColor::fromRgbF(1.0, 0.3, 0.2, 1.0);
inline const QColor DEFUSE_PROMPT_TEXT = theme::WHITE;
// Seat circles: ready, the player's own seat, anyone else.
inline const QColor SEAT_READY = QColor::fromRgbF(0.5, 0.9, 0.5, 1.0);
inline const QColor SEAT_OWN = QColor::fromRgbF(0.2, 0.6, 1.0, 1.0);
inline const QColor SEAT_OTHER = QColor::fromRgbF(0.75, 0.75, 0.75, 1.0);
// Seat backgrounds: a seat the room's capacity opens, and one it closes.
inline const QColor SEAT_AVAILABLE_BACKGROUND = QColor::fromRgbF(0.12, 0.12, 0.14, 0.6);
inline const QColor SEAT_CLOSED_BACKGROUND = QColor::fromRgbF(0.2, 0.2, 0.22, 0.5);
// Figure backgrounds, by the first state that holds.
inline const QColor FIGURE_ELIMINATED_BACKGROUND = QColor::fromRgbF(0.22, 0.22, 0.24, 0.85);
inline const QColor FIGURE_PREFERRED_BACKGROUND = QColor::fromRgbF(0.18, 0.45, 0.18, 0.75);
inline const QColor FIGURE_IN_RANGE_BACKGROUND = QColor::fromRgbF(0.2, 0.32, 0.2, 0.5);
inline const QColor FIGURE_PLAIN_BACKGROUND = QColor::fromRgbF(0.12, 0.12, 0.14, 0.4);
// The word at a row's end that says what its colour says.
inline const QColor ROW_BADGE_TEXT = QColor(0xf0, 0xc6, 0x74);
// The round-trip readout's bands, and the reconnection line.
inline const QColor LATENCY_GOOD = QColor::fromRgbF(0.45, 0.85, 0.45, 1.0);
inline const QColor LATENCY_FAIR = QColor::fromRgbF(0.95, 0.8, 0.3, 1.0);
inline const QColor LATENCY_POOR = QColor::fromRgbF(0.95, 0.4, 0.35, 1.0);
inline const QColor RECONNECTING = QColor::fromRgbF(0.95, 0.7, 0.3, 1.0);
} // namespace side_panel

// The on-screen touch controls.
namespace controls {
inline const QColor MOBILE_BTN_GRAY = QColor::fromRgbF(0.45F, 0.45F, 0.5F, 0.65F);
inline const QColor JOYSTICK_RIM = QColor(255, 255, 255, 110);
inline const QColor JOYSTICK_BASE = QColor(115, 115, 128, 110);
inline const QColor JOYSTICK_KNOB = QColor(230, 230, 240, 190);
inline const QColor BUTTON_PRESSED_SHADE = QColor(0, 0, 0, 90);
inline const QColor BUTTON_CAPTION = QColor(255, 255, 255, 235);
} // namespace controls

} // namespace look
