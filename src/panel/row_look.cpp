/*
 * Turns lobby seats and figures in play into RowLook values, one row per seat or item in the given
 * order. Each look starts from the RowLook defaults, and only what differs is filled in. Both
 * kinds express a state twice, as a colour and as a badge word; the vision setting swaps some
 * colours but leaves the words alone.
 */
#include "panel/row_look.h"

#include "look/entity_colour.h"
#include "look/palette.h"

namespace panel {

namespace {

namespace side_panel = look::side_panel;

RowLook seat_row_look(const std::optional<match::LobbySeat>& seat, bool available,
                      const QString& own_session_id, look::ColourVision vision) {
    RowLook look;
    look.minimum_height = LOBBY_ROW_MIN_HEIGHT;
    look.background =
        available ? side_panel::SEAT_AVAILABLE_BACKGROUND : side_panel::SEAT_CLOSED_BACKGROUND;
    // A record without a session is nobody: the seat shows empty.
    if (!seat || seat->session_id.isEmpty()) {
        look.circle_shown = false;
        look.circle_colour = side_panel::SEAT_OTHER;
        return look;
    }
    // Seats with an empty session have already returned, so an empty own_session_id matches no
    // seat here.
    const bool mine = seat->session_id == own_session_id;
    look.text = seat->nickname.isEmpty() ? QStringLiteral("玩家") : seat->nickname;
    const QColor ready = vision == look::ColourVision::red_green ? look::red_green::SEAT_READY
                                                                 : side_panel::SEAT_READY;
    // Ready outranks ownership: the player's own ready seat takes the ready colour, and the "我" in
    // the circle still marks it as theirs.
    look.circle_colour =
        seat->ready ? ready : (mine ? side_panel::SEAT_OWN : side_panel::SEAT_OTHER);
    look.number = mine ? QStringLiteral("我") : QString();
    look.badge = seat->ready ? QStringLiteral("已准备") : QString();
    return look;
}

} // namespace

QList<RowLook> seat_row_looks(const match::LobbySeatList& list, look::ColourVision vision) {
    QList<RowLook> looks;
    looks.reserve(room::SEAT_COUNT);
    for (int i = 0; i < room::SEAT_COUNT; ++i) {
        // With a capacity of 5, seats 0 to 4 get the available background and the later ones the
        // closed one. Capacity affects nothing else, so a player sitting beyond it is still shown.
        looks.append(seat_row_look(list.seats[static_cast<std::size_t>(i)], i < list.capacity,
                                   list.own_session_id, vision));
    }
    return looks;
}

RowLook figure_row_look(const match::FigureListItem& item, look::EntityColourCache* colours,
                        look::ColourVision vision) {
    const bool red_green = vision == look::ColourVision::red_green;
    RowLook look;
    // The first match wins: eliminated, then preferred target, then in range. The badge below
    // follows the same order, so that word and colour agree; change both together.
    if (item.is_eliminated) {
        look.background = side_panel::FIGURE_ELIMINATED_BACKGROUND;
    } else if (item.is_preferred_target) {
        look.background = red_green ? look::red_green::FIGURE_PREFERRED_BACKGROUND
                                    : side_panel::FIGURE_PREFERRED_BACKGROUND;
    } else if (item.is_in_range) {
        look.background = red_green ? look::red_green::FIGURE_IN_RANGE_BACKGROUND
                                    : side_panel::FIGURE_IN_RANGE_BACKGROUND;
    } else {
        look.background = side_panel::FIGURE_PLAIN_BACKGROUND;
    }
    look.circle_colour = colours != nullptr ? colours->of(item.entity_id)
                                            : look::color_from_entity_id(item.entity_id);
    // An empty number is as good as a missing one.
    const QString number = item.publicNumber.isEmpty() ? QStringLiteral("?") : item.publicNumber;
    // A publicNumber of "7" gives "#7", an empty one "#?".
    look.number = QStringLiteral("#%1").arg(number);
    look.highlight = item.is_me;
    // An eliminated own figure reads "（出局）" instead of "（我）"; the highlight alone then marks it as
    // the player's.
    if (item.is_eliminated) {
        look.text = QStringLiteral("（出局）");
    } else if (item.is_me) {
        look.text = QStringLiteral("（我）");
    }
    if (!item.is_eliminated) {
        if (item.is_preferred_target) {
            look.badge = QStringLiteral("首选");
        } else if (item.is_in_range) {
            look.badge = QStringLiteral("范围内");
        }
    }
    return look;
}

QList<RowLook> figure_row_looks(const match::FigureListItems& items,
                                look::EntityColourCache* colours, look::ColourVision vision) {
    QList<RowLook> looks;
    looks.reserve(items.size());
    for (const match::FigureListItem& item : items) {
        looks.append(figure_row_look(item, colours, vision));
    }
    return looks;
}

} // namespace panel
