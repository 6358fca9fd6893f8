/*
 * Turns a recording on disk into a room that replays it without a server. The reader splits the
 * file into a reflection, a full state and patches; the room decodes the first two once in open(),
 * then one patch per apply_patch() call. Both paths pass their root changes to the same delivery
 * step.
 */
#include "patch_replay_room.h"

#include "room/schemas/game_schemas.h"

#include <QFile>

#include <cstring>
#include <span>

namespace match_bench {

namespace {

// The span only borrows the bytes, so the array must outlive its use.
std::span<const std::byte> bytes_of(const QByteArray& data) {
    return {reinterpret_cast<const std::byte*>(data.constData()),
            static_cast<std::size_t>(data.size())};
}

} // namespace

RecordedFrames read_recorded_frames(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    const QByteArray data = file.readAll();
    std::vector<QByteArray> records;
    qsizetype pos = 0;
    // Each record is a 4-byte length in the machine's own byte order, then that many bytes.
    while (pos + 4 <= data.size()) {
        quint32 length = 0;
        std::memcpy(&length, data.constData() + pos, 4);
        pos += 4;
        // pos never passes the end, so the cast cannot wrap: with 10 bytes and pos 4, a length of
        // 6 fits and 7 fails.
        if (length > static_cast<quint32>(data.size() - pos)) {
            *error = QStringLiteral("%1 is cut short").arg(path);
            return {};
        }
        records.push_back(data.mid(pos, length));
        pos += length;
    }
    // One to three leftover bytes end the loop early and are caught here.
    if (records.size() < 3 || pos != data.size()) {
        *error = QStringLiteral("%1 holds no patches").arg(path);
        return {};
    }
    RecordedFrames frames;
    frames.reflection = records[0];
    frames.full_state = records[1];
    frames.patches.assign(records.begin() + 2, records.end());
    return frames;
}

bool PatchReplayRoom::open(const RecordedFrames& frames, QString* error) {
    const auto loaded =
        _decoder.load_reflection(bytes_of(frames.reflection), room::schemas::game_state_type());
    if (!loaded) {
        *error = room::log_text(loaded.error());
        return false;
    }
    std::vector<room::RootFieldChange> changes;
    const auto applied = _decoder.apply_full_state(bytes_of(frames.full_state), &changes);
    if (!applied) {
        *error = room::log_text(applied.error());
        return false;
    }
    deliver_changes(changes);
    return true;
}

bool PatchReplayRoom::apply_patch(const QByteArray& patch) {
    std::vector<room::RootFieldChange> changes;
    // A failed decode still delivers whatever changes were collected and emits state_changed().
    const bool ok = _decoder.apply_patch(bytes_of(patch), &changes).has_value();
    deliver_changes(changes);
    return ok;
}

void PatchReplayRoom::send(const QString& /*type*/, const QVariantMap& /*payload*/) {
    ++_sent_count;
}

void PatchReplayRoom::deliver_changes(const std::vector<room::RootFieldChange>& changes) {
    notify_root_changes(room::schemas::game_state_type(), changes);
    _decoder.collect_garbage();
    emit state_changed();
}

} // namespace match_bench
