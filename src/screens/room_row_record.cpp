/*
 * Turns room listings into the texts and the joinable flag that a row shows, and cuts a listing to
 * the number of rows allowed. Metadata is read leniently: a missing or unusable flag or number
 * becomes false or 0 instead of an error.
 */
#include "screens/room_row_record.h"

#include "room/room_listing.h"
#include "settings/text_utils.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace screens {

namespace {

bool metadata_true(const QVariantMap& metadata, const char* key) {
    const QVariant value = metadata.value(QLatin1String(key));
    return value.isValid() && value.toBool();
}

int metadata_int(const QVariantMap& metadata, const char* key) {
    const QVariant value = metadata.value(QLatin1String(key));
    bool ok = false;
    const double number = value.toDouble(&ok);
    // NaN has to be caught here because clamp would let it through, and converting it to int is
    // undefined, as it is for a double out of range. So 3.7 gives 3, 5e12 gives 1000000000, and
    // text that is no number gives 0.
    if (!ok || !std::isfinite(number)) {
        return 0;
    }
    return static_cast<int>(std::clamp(number, -1.0e9, 1.0e9));
}

} // namespace

RoomRowRecord room_row_record(const room::RoomListing& entry) {
    RoomRowRecord row;
    row.room_id = entry.room_id;
    const QVariant name_value = entry.metadata.value(QStringLiteral("roomName"));
    // Names come from other players and may hold line breaks, which would
    // make the row several lines tall.
    row.name = settings::one_line_text(
        name_value.isValid() && !name_value.isNull() ? name_value.toString() : entry.room_id);
    row.bot_count = QString::number(metadata_int(entry.metadata, "botCount"));
    // Without a maximum the room reads as, say, 2/0 and is not joinable, since 2 is not below 0.
    const int max_clients = entry.max_client_count.value_or(0);
    row.players = QStringLiteral("%1/%2").arg(entry.client_count).arg(max_clients);
    row.joinable = entry.client_count < max_clients && !entry.room_id.isEmpty() &&
                   !metadata_true(entry.metadata, "isPlaying");
    return row;
}

RoomRowRecords room_row_records(const QList<room::RoomListing>& entries, qsizetype left_out_before,
                                qsizetype shown_max) {
    RoomRowRecords records;
    const qsizetype shown = std::min(entries.size(), shown_max);
    records.rows.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i) {
        records.rows.append(room_row_record(entries.at(i)));
    }
    // With 60 entries, 50 allowed and 5 left out before, 50 rows stay and 15 count as left out. A
    // negative earlier count is taken as 0.
    records.left_out = std::max<qsizetype>(left_out_before, 0) + (entries.size() - shown);
    return records;
}

QString left_out_text(qsizetype left_out, qsizetype shown_max) {
    return QStringLiteral("只显示最新的 %1 个房间，另有 %2 个未显示").arg(shown_max).arg(left_out);
}

} // namespace screens
