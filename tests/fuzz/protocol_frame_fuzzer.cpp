// Feeds arbitrary bytes to everything that reads a room frame's envelope:
// the frame splitter (JOIN_ROOM with its handshake, ERROR, ROOM_DATA and
// ROOM_DATA_BYTES, state frames) and the msgpack reader of payloads. Whatever
// reads, must read again after encoding.
#include "room/colyseus/msgpack_codec.h"
#include "room/colyseus/protocol_frame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);

    const auto frame = room::parse_server_frame(bytes);
    if (frame) {
        if (const auto* join = std::get_if<room::JoinRoomFrame>(&*frame)) {
            // The handshake must lie inside the input.
            if (!join->handshake.empty() &&
                (join->handshake.data() < bytes.data() ||
                 join->handshake.data() + join->handshake.size() > bytes.data() + bytes.size())) {
                std::abort();
            }
        }
    }

    const auto value = room::decode_msgpack(bytes);
    if (value) {
        const auto encoded = room::encode_msgpack(*value);
        if (!encoded) {
            std::abort();
        }
        const auto again =
            room::decode_msgpack({reinterpret_cast<const std::byte*>(encoded->constData()),
                                  static_cast<std::size_t>(encoded->size())});
        if (!again) {
            std::abort();
        }
    }
    return 0;
}
