#pragma once

#include "room/decoder/state_decoder.h"
#include "room/room.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <vector>

namespace test_support {

// What one player's client received in a match on the development server,
// as tools/record_match_stream.mjs writes it: the player's session id, then
// every WebSocket message with the milliseconds since the join began.
struct RecordedStream {
    struct Message {
        std::int64_t at_ms = 0;
        QByteArray bytes;
    };
    QString session_id;
    std::vector<Message> messages;
};

// Reads a recorded stream; an empty stream and the reason on failure.
[[nodiscard]] RecordedStream read_recorded_stream(const QString& path, QString* error);

// A joined room that takes the server's messages from a recording instead of
// a socket and handles them as the Colyseus room does: the join handshake's
// types and the first full state before anyone listens, then for each patch
// the whole frame decoded, the root's "field:kind" notifications in wire
// order, garbage collection and the whole-state change event; server
// messages go to their handlers. What the client sends is recorded.
class RecordedStreamRoom final : public room::Room {
    Q_OBJECT
public:
    struct SentMessage {
        QString type;
        QVariantMap payload;
    };

    explicit RecordedStreamRoom(QString session_id) : _session_id(std::move(session_id)) {}

    // Handles one recorded message; false with the reason when it does not
    // read as a server message of a room.
    [[nodiscard]] bool play(const QByteArray& message, QString* error);
    // Whether the join's handshake and first full state have been played.
    [[nodiscard]] bool joined() const { return _decoder.root() != nullptr; }
    [[nodiscard]] int patch_count() const { return _patch_count; }

    [[nodiscard]] QString room_id() const override { return QStringLiteral("recorded"); }
    [[nodiscard]] QString session_id() const override { return _session_id; }
    [[nodiscard]] const room::StateRecord* state() const override { return _decoder.root(); }
    void send(const QString& type, const QVariantMap& payload) override {
        _sent.append(SentMessage{type, payload});
    }
    void leave() override {}

    [[nodiscard]] const QList<SentMessage>& sent() const { return _sent; }

private:
    QString _session_id;
    room::StateDecoder _decoder;
    std::vector<room::RootFieldChange> _changes;
    QList<SentMessage> _sent;
    int _patch_count = 0;
};

} // namespace test_support
