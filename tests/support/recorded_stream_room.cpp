/*
 * Loads a recorded match and replays it through the room's frame parser and state decoder.
 * read_recorded_stream splits the file into records, the first being the session id and the others
 * timed messages. play handles one message per call and ignores the recorded times, so pacing and
 * order are up to the caller. Recorded order matters, because the handshake loads the types before
 * any state is decoded.
 */
#include "recorded_stream_room.h"

#include "room/colyseus/protocol_frame.h"
#include "room/error/room_error.h"
#include "room/schemas/game_schemas.h"

#include <QFile>

#include <cstring>
#include <span>
#include <type_traits>
#include <variant>

namespace test_support {

namespace {

// The span only views the array, so data must outlive it.
std::span<const std::byte> bytes_of(const QByteArray& data) {
    return {reinterpret_cast<const std::byte*>(data.constData()),
            static_cast<std::size_t>(data.size())};
}

// Copying avoids an unaligned read, as records start at any offset. The value is taken in the
// host's byte order, and the caller must have checked that four bytes remain.
quint32 read_u32(const QByteArray& data, qsizetype at) {
    quint32 value = 0;
    std::memcpy(&value, data.constData() + at, sizeof value);
    return value;
}

} // namespace

RecordedStream read_recorded_stream(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    const QByteArray data = file.readAll();
    RecordedStream stream;
    bool first = true;
    for (qsizetype pos = 0; pos < data.size();) {
        // A head is two 32-bit numbers, the time and then the length. A record with length 3 at
        // position 0 moves pos to 8 and then to 11, where the next head starts.
        if (data.size() - pos < 8) {
            *error = QStringLiteral("%1 ends inside a record's head").arg(path);
            return {};
        }
        const quint32 at_ms = read_u32(data, pos);
        const quint32 length = read_u32(data, pos + 4);
        pos += 8;
        // Comparing with the bytes that remain, rather than adding length to pos, rejects an
        // oversized length before anything is read.
        if (length > static_cast<quint32>(data.size() - pos)) {
            *error = QStringLiteral("%1 is cut short").arg(path);
            return {};
        }
        const QByteArray bytes = data.mid(pos, length);
        pos += length;
        if (first) {
            stream.session_id = QString::fromUtf8(bytes);
            first = false;
        } else {
            stream.messages.push_back(RecordedStream::Message{at_ms, bytes});
        }
    }
    if (stream.session_id.isEmpty() || stream.messages.empty()) {
        *error = QStringLiteral("%1 holds no messages").arg(path);
        return {};
    }
    return stream;
}

bool RecordedStreamRoom::play(const QByteArray& message, QString* error) {
    const auto parsed = room::parse_server_frame(bytes_of(message));
    if (!parsed) {
        *error = room::log_text(parsed.error());
        return false;
    }
    return std::visit(
        [&](const auto& frame) {
            using Frame = std::decay_t<decltype(frame)>;
            if constexpr (std::is_same_v<Frame, room::JoinRoomFrame>) {
                const auto loaded =
                    _decoder.load_reflection(frame.handshake, room::schemas::game_state_type());
                if (!loaded) {
                    *error = room::log_text(loaded.error());
                    return false;
                }
                return true;
            } else if constexpr (std::is_same_v<Frame, room::StateFrame>) {
                // The buffer is reused between frames, so it is emptied first; otherwise handlers
                // would be told of an earlier patch's changes again.
                _changes.clear();
                // A full state is applied without collecting changes, so it raises no field
                // notifications and no state_changed.
                const auto applied = frame.is_patch
                                         ? _decoder.apply_patch(frame.body, &_changes)
                                         : _decoder.apply_full_state(frame.body, nullptr);
                if (!applied) {
                    *error = room::log_text(applied.error());
                    return false;
                }
                if (frame.is_patch) {
                    // Counted before the notifications, so a handler that reads patch_count sees
                    // the current patch included.
                    ++_patch_count;
                    notify_root_changes(*_decoder.root_type(), _changes);
                }
                _decoder.collect_garbage();
                if (frame.is_patch) {
                    emit state_changed();
                }
                return true;
            } else if constexpr (std::is_same_v<Frame, room::MessageFrame>) {
                deliver_message(frame.type, frame.payload);
                return true;
            } else {
                // Other valid frame kinds are accepted and have no effect.
                return true;
            }
        },
        *parsed);
}

} // namespace test_support
