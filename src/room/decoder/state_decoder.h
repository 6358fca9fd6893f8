#pragma once

#include "room/decoder/decode_error.h"
#include "room/state/record_type.h"
#include "room/state/root_field_change.h"
#include "room/state/state_node.h"

#include <QString>

#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <vector>

namespace room {

// Decodes the synchronised state of one room: the type reflection of the
// join handshake, full states and patches (schema 4 encoding). Owns the state
// tree. A full state always rebuilds the tree from scratch.
class StateDecoder {
public:
    StateDecoder();
    ~StateDecoder();
    StateDecoder(const StateDecoder&) = delete;
    StateDecoder& operator=(const StateDecoder&) = delete;

    // Reads the handshake's type reflection and checks the server's root type
    // against `expected_root`: every declared field must exist at its index
    // with the same name and wire type (and element type). Extra trailing
    // fields on the server are allowed. New types start a new session: any
    // state decoded before is dropped (root() is null until the next full
    // state).
    [[nodiscard]] std::expected<void, DecodeError>
    load_reflection(std::span<const std::byte> handshake, const RecordType& expected_root);

    // Without a handshake (a reconnect that skipped it) the types stay.
    [[nodiscard]] bool has_types() const;

    // Applies a ROOM_STATE body (after the code byte). Changes of root fields
    // are appended to `changes` (may be null).
    [[nodiscard]] std::expected<void, DecodeError>
    apply_full_state(std::span<const std::byte> body, std::vector<RootFieldChange>* changes);
    // Applies a ROOM_STATE_PATCH body (after the code byte). On an error the
    // rest of the frame is still applied where it can be, then the error is
    // returned.
    [[nodiscard]] std::expected<void, DecodeError>
    apply_patch(std::span<const std::byte> body, std::vector<RootFieldChange>* changes);

    // Drops the instances that no slot refers to any more. Called after the
    // changes of a frame were delivered, so removed items stay readable
    // while their notifications run.
    void collect_garbage();

    // The root record; null until the first full state. Every full state
    // makes a new one, so read it again after applying one.
    [[nodiscard]] const StateRecord* root() const;
    // The client's view of the server's types, after load_reflection.
    [[nodiscard]] const RecordType* root_type() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace room
