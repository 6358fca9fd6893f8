#pragma once

#include "room/decoder/state_decoder.h"
#include "room/room.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace match_bench {

// What a room of the development server sent: the join handshake's type
// reflection, the first full state and the patches that followed.
struct RecordedFrames {
    QByteArray reflection;
    QByteArray full_state;
    std::vector<QByteArray> patches;
};

// Reads a file written by make_patches.mjs; empty frames on failure.
[[nodiscard]] RecordedFrames read_recorded_frames(const QString& path, QString* error);

// A room that takes its frames from memory instead of a socket and handles
// them as the Colyseus room does: decode the whole frame, then the "field:kind"
// notifications of the root in wire order, then garbage collection, then the
// whole-state change event.
class PatchReplayRoom final : public room::Room {
    Q_OBJECT
public:
    [[nodiscard]] bool open(const RecordedFrames& frames, QString* error);
    [[nodiscard]] bool apply_patch(const QByteArray& patch);

    void deliver(const QString& type, const QVariant& payload) { deliver_message(type, payload); }

    [[nodiscard]] QString room_id() const override { return QStringLiteral("bench"); }
    [[nodiscard]] QString session_id() const override { return QStringLiteral("host"); }
    [[nodiscard]] const room::StateRecord* state() const override { return _decoder.root(); }
    void send(const QString& type, const QVariantMap& payload) override;
    void leave() override {}

    [[nodiscard]] int sent_count() const { return _sent_count; }

private:
    void deliver_changes(const std::vector<room::RootFieldChange>& changes);

    room::StateDecoder _decoder;
    int _sent_count = 0;
};

} // namespace match_bench
