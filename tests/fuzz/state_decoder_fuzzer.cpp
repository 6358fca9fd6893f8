// Feeds the state decoder what a server could send in one session: the type
// handshake, then full states and patches.
//
// Input: one flag byte, then chunks, each a little-endian u16 length and that
// many bytes (a length beyond the end takes the rest). With bit 0 of the flag
// set the first chunk is the handshake; otherwise the real GameState
// handshake of a captured session is used. With bit 1 set there is no
// handshake: the frames go to a layout with every kind of field (all
// primitives, lists and maps of both kinds, a subtype, records that nest
// themselves). Every further chunk is a frame: a first byte 0x0e makes it a
// full state, anything else a patch; the body follows.
#include "room/decoder/state_applier.h"
#include "room/decoder/state_decoder.h"
#include "room/decoder/type_table.h"
#include "room/schemas/game_schemas.h"
#include "room/state/state_json.h"
#include "unit/room/capture_frames.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace {

std::vector<std::byte> bytes_from_hex(std::string_view hex) {
    std::vector<std::byte> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        bytes.push_back(static_cast<std::byte>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    }
    return bytes;
}

class Chunks {
public:
    explicit Chunks(std::span<const std::byte> bytes) : _bytes(bytes) {}

    std::optional<std::span<const std::byte>> next() {
        if (_bytes.empty()) {
            return std::nullopt;
        }
        if (_bytes.size() < 2) {
            return take(_bytes.size());
        }
        const std::size_t length =
            std::to_integer<std::size_t>(_bytes[0]) | std::to_integer<std::size_t>(_bytes[1]) << 8;
        _bytes = _bytes.subspan(2);
        return take(length < _bytes.size() ? length : _bytes.size());
    }

private:
    std::span<const std::byte> take(std::size_t count) {
        const auto chunk = _bytes.first(count);
        _bytes = _bytes.subspan(count);
        return chunk;
    }

    std::span<const std::byte> _bytes;
};

const room::TypeTable& wide_types() {
    using Field = room::TypeDescription::Field;
    static const room::TypeTable types = *room::TypeTable::build(
        {
            {0,
             std::nullopt,
             {Field{"items", "array", 1.0}, Field{"tags", "array:string", -1.0},
              Field{"things", "map", 1.0}, Field{"words", "map:string", -1.0},
              Field{"child", "ref", 1.0}, Field{"n", "number", {}}, Field{"big", "int64", {}},
              Field{"ubig", "uint64", {}}, Field{"i8", "int8", {}}, Field{"i16", "int16", {}},
              Field{"i32", "int32", {}}, Field{"u32", "uint32", {}}, Field{"f", "float64", {}},
              Field{"b", "boolean", {}}, Field{"nums", "array:float32", -1.0},
              Field{"self", "ref", 0.0}}},
            {1,
             std::nullopt,
             {Field{"label", "string", {}}, Field{"qty", "uint8", {}}, Field{"inner", "ref", 1.0}}},
            {2, 1, {Field{"power", "uint16", {}}}},
        },
        0);
    return types;
}

// Reads what handlers read: the changes (removed items included) before
// garbage is collected, then the whole state.
void read_everything(const std::vector<room::RootFieldChange>& changes) {
    std::size_t length = 0;
    for (const room::RootFieldChange& change : changes) {
        length += room::state_to_json(change.value).size();
        length += room::state_to_json(change.previous).size();
    }
    static_cast<void>(length);
}

void fuzz_wide_layout(Chunks& chunks) {
    room::StateApplier applier(wide_types());
    std::vector<room::RootFieldChange> changes;
    while (const auto frame = chunks.next()) {
        if (frame->empty()) {
            continue;
        }
        if (std::to_integer<int>((*frame)[0]) == 0x0e) {
            applier.reset();
        }
        changes.clear();
        static_cast<void>(applier.apply(frame->subspan(1), &changes));
        read_everything(changes);
        applier.collect_garbage();
        static_cast<void>(room::state_to_json(*applier.root()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::byte> GAME_HANDSHAKE =
        bytes_from_hex(room::test::GAME_FRAMES[0].hex);
    if (size == 0) {
        return 0;
    }
    const std::span<const std::byte> input(reinterpret_cast<const std::byte*>(data), size);
    Chunks chunks(input.subspan(1));
    if ((data[0] & 2) != 0) {
        fuzz_wide_layout(chunks);
        return 0;
    }
    std::span<const std::byte> handshake = GAME_HANDSHAKE;
    if ((data[0] & 1) != 0) {
        handshake = chunks.next().value_or(std::span<const std::byte>{});
    }
    room::StateDecoder decoder;
    if (!decoder.load_reflection(handshake, room::schemas::game_state_type())) {
        return 0;
    }
    std::vector<room::RootFieldChange> changes;
    while (const auto frame = chunks.next()) {
        if (frame->empty()) {
            continue;
        }
        changes.clear();
        const auto body = frame->subspan(1);
        const auto applied = std::to_integer<int>((*frame)[0]) == 0x0e
                                 ? decoder.apply_full_state(body, &changes)
                                 : decoder.apply_patch(body, &changes);
        static_cast<void>(applied);
        read_everything(changes);
        decoder.collect_garbage();
        if (const room::StateRecord* root = decoder.root()) {
            static_cast<void>(room::state_to_json(*root));
        }
    }
    return 0;
}
