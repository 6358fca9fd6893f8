#pragma once

#include "map/colour_vision.h"
#include "match/view_records.h"

#include <QColor>
#include <QList>
#include <QString>

namespace panel {

// Everything one row of the side panel's list shows, worked out from a seat
// or a figure record without any widget, so the rules can be checked alone
// and a row can be brought to any look in place.
class EntityColours;

struct RowLook {
    // An empty seat hides its circle but keeps its place.
    bool circle_shown = true;
    QColor circle_colour;
    QString number;
    bool highlight = false;
    QString text;
    // A word at the row's end that says what its colour says ("已准备",
    // "首选", "范围内"); empty for none.
    QString badge;
    QColor background;
    int minimum_height = 0;

    friend bool operator==(const RowLook&, const RowLook&) = default;
};

inline constexpr int LOBBY_ROW_MIN_HEIGHT = 32;

// Seat colours: ready, the player's own seat, anyone else.
inline QColor seat_ready_colour() {
    return QColor::fromRgbF(0.5, 0.9, 0.5, 1.0);
}
inline QColor seat_own_colour() {
    return QColor::fromRgbF(0.2, 0.6, 1.0, 1.0);
}
inline QColor seat_other_colour() {
    return QColor::fromRgbF(0.75, 0.75, 0.75, 1.0);
}
// Seat backgrounds: a seat the room's capacity opens, and one it closes.
inline QColor seat_available_background() {
    return QColor::fromRgbF(0.12, 0.12, 0.14, 0.6);
}
inline QColor seat_closed_background() {
    return QColor::fromRgbF(0.2, 0.2, 0.22, 0.5);
}
// Figure backgrounds, by the first state that holds.
inline QColor figure_eliminated_background() {
    return QColor::fromRgbF(0.22, 0.22, 0.24, 0.85);
}
inline QColor figure_preferred_background() {
    return QColor::fromRgbF(0.18, 0.45, 0.18, 0.75);
}
inline QColor figure_in_range_background() {
    return QColor::fromRgbF(0.2, 0.32, 0.2, 0.5);
}
// The same for red-green colour blindness: blues and a yellow where the
// standard colours are greens.
inline QColor seat_ready_colour_red_green() {
    return QColor::fromRgbF(1.0, 0.85, 0.3, 1.0);
}
inline QColor figure_preferred_background_red_green() {
    return QColor::fromRgbF(0.15, 0.3, 0.65, 0.8);
}
inline QColor figure_in_range_background_red_green() {
    return QColor::fromRgbF(0.18, 0.24, 0.4, 0.55);
}
inline QColor figure_plain_background() {
    return QColor::fromRgbF(0.12, 0.12, 0.14, 0.4);
}

// The eight seat rows of a lobby seat list.
[[nodiscard]] QList<RowLook> seat_row_looks(const match::LobbySeatList& list,
                                            map::ColourVision vision = map::ColourVision::standard);
// One figure row; its avatar colour comes from colours when given.
[[nodiscard]] RowLook figure_row_look(const match::FigureListItem& item,
                                      EntityColours* colours = nullptr,
                                      map::ColourVision vision = map::ColourVision::standard);
[[nodiscard]] QList<RowLook>
figure_row_looks(const match::FigureListItems& items, EntityColours* colours = nullptr,
                 map::ColourVision vision = map::ColourVision::standard);

} // namespace panel
