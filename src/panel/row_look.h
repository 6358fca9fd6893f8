#pragma once

#include "look/colour_vision.h"
#include "match/view_records.h"

#include <QColor>
#include <QList>
#include <QString>

namespace look {
class EntityColourCache;
}

namespace panel {

// Everything one row of the side panel's list shows, worked out from a seat
// or a figure record without any widget, so the rules can be checked alone
// and a row can be brought to any look in place.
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

// The eight seat rows of a lobby seat list.
[[nodiscard]] QList<RowLook>
seat_row_looks(const match::LobbySeatList& list,
               look::ColourVision vision = look::ColourVision::standard);
// One figure row; its avatar colour comes from colours when given.
[[nodiscard]] RowLook figure_row_look(const match::FigureListItem& item,
                                      look::EntityColourCache* colours = nullptr,
                                      look::ColourVision vision = look::ColourVision::standard);
[[nodiscard]] QList<RowLook>
figure_row_looks(const match::FigureListItems& items, look::EntityColourCache* colours = nullptr,
                 look::ColourVision vision = look::ColourVision::standard);

} // namespace panel
