#pragma once

#include <QList>
#include <QString>

namespace room {
struct RoomListing;
}

namespace screens {

// One listed room as its row in the room browser shows it.
struct RoomRowRecord {
    QString room_id;
    // The room's name on one line, or its id when it has none.
    QString name;
    QString bot_count;
    // "%d/%d": current and maximum client count.
    QString players;
    // Whether "进入" may be pressed: a seat is free, the room has an id and
    // its match has not begun.
    bool joinable = false;

    friend bool operator==(const RoomRowRecord&, const RoomRowRecord&) = default;
};

[[nodiscard]] RoomRowRecord room_row_record(const room::RoomListing& entry);

// What the room browser shows of a listing: at most shown_max rows in the
// listing's order, and how many rooms are left out (those the room service
// did not keep and those past shown_max).
struct RoomRowRecords {
    QList<RoomRowRecord> rows;
    qsizetype left_out = 0;
};

[[nodiscard]] RoomRowRecords room_row_records(const QList<room::RoomListing>& entries,
                                              qsizetype left_out_before, qsizetype shown_max);

// The line under the list when rooms are left out, e.g. "另有 12 个房间未显示".
[[nodiscard]] QString left_out_text(qsizetype left_out, qsizetype shown_max);

} // namespace screens
