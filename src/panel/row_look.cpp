#include "panel/row_look.h"

#include "map/entity_body.h"
#include "panel/entity_colours.h"

namespace panel {

namespace {

RowLook seat_row_look(const std::optional<match::LobbySeat>& seat, bool available,
                      const QString& own_session_id, map::ColourVision vision) {
    RowLook look;
    look.minimum_height = LOBBY_ROW_MIN_HEIGHT;
    look.background = available ? seat_available_background() : seat_closed_background();
    // A record without a session is nobody: the seat shows empty.
    if (!seat || seat->session_id.isEmpty()) {
        look.circle_shown = false;
        look.circle_colour = seat_other_colour();
        return look;
    }
    const bool mine = seat->session_id == own_session_id;
    look.text = seat->nickname.isEmpty() ? QStringLiteral("玩家") : seat->nickname;
    const QColor ready = vision == map::ColourVision::red_green ? seat_ready_colour_red_green()
                                                                : seat_ready_colour();
    look.circle_colour = seat->ready ? ready : (mine ? seat_own_colour() : seat_other_colour());
    look.number = mine ? QStringLiteral("我") : QString();
    look.badge = seat->ready ? QStringLiteral("已准备") : QString();
    return look;
}

} // namespace

QList<RowLook> seat_row_looks(const match::LobbySeatList& list, map::ColourVision vision) {
    QList<RowLook> looks;
    looks.reserve(room::SEAT_COUNT);
    for (int i = 0; i < room::SEAT_COUNT; ++i) {
        looks.append(seat_row_look(list.seats[static_cast<std::size_t>(i)], i < list.capacity,
                                   list.own_session_id, vision));
    }
    return looks;
}

RowLook figure_row_look(const match::FigureListItem& item, EntityColours* colours,
                        map::ColourVision vision) {
    const bool red_green = vision == map::ColourVision::red_green;
    RowLook look;
    if (item.is_eliminated) {
        look.background = figure_eliminated_background();
    } else if (item.is_preferred_target) {
        look.background =
            red_green ? figure_preferred_background_red_green() : figure_preferred_background();
    } else if (item.is_in_range) {
        look.background =
            red_green ? figure_in_range_background_red_green() : figure_in_range_background();
    } else {
        look.background = figure_plain_background();
    }
    look.circle_colour = colours != nullptr ? colours->of(item.entity_id)
                                            : map::EntityBody::color_from_entity_id(item.entity_id);
    // An empty number is as good as a missing one.
    const QString number = item.publicNumber.isEmpty() ? QStringLiteral("?") : item.publicNumber;
    look.number = QStringLiteral("#%1").arg(number);
    look.highlight = item.is_me;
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

QList<RowLook> figure_row_looks(const match::FigureListItems& items, EntityColours* colours,
                                map::ColourVision vision) {
    QList<RowLook> looks;
    looks.reserve(items.size());
    for (const match::FigureListItem& item : items) {
        looks.append(figure_row_look(item, colours, vision));
    }
    return looks;
}

} // namespace panel
