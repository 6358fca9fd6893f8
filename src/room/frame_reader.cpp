/*
 * Decodes tagged numbers and length-prefixed strings from a byte span it does not own, moving one
 * offset forward. The typed reads all rest on read_u8() and read_bytes(), which check the bounds
 * and set the failure flag, so the layers above just pass an empty result on. A read that fails
 * part-way does not rewind: the bytes it already took stay consumed.
 */
#include "room/frame_reader.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace room {

std::optional<std::uint8_t> FrameReader::peek() const {
    if (_failed || at_end()) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(_bytes[_offset]);
}

std::optional<std::uint8_t> FrameReader::read_u8() {
    // peek() leaves the failure flag alone, so looking past the end does no harm; consuming there
    // is what fails the reader.
    const auto byte = peek();
    if (!byte) {
        fail();
        return std::nullopt;
    }
    ++_offset;
    return byte;
}

std::optional<std::span<const std::byte>> FrameReader::read_bytes(std::size_t count) {
    // The offset never passes the size, so the subtraction cannot wrap, while offset + count could
    // for a huge count. With 10 bytes and offset 7, a count of 3 passes and 4 fails.
    if (_failed || count > _bytes.size() - _offset) {
        fail();
        return std::nullopt;
    }
    const auto bytes = _bytes.subspan(_offset, count);
    _offset += count;
    return bytes;
}

template <typename T> std::optional<T> FrameReader::read_little_endian() {
    const auto bytes = read_bytes(sizeof(T));
    if (!bytes) {
        return std::nullopt;
    }
    using Unsigned = std::make_unsigned_t<
        std::conditional_t<std::is_floating_point_v<T>,
                           std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>, T>>;
    // Built in an unsigned type of the same width, then reinterpreted as T, so the host's byte
    // order does not matter: bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
    Unsigned raw = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        raw |= static_cast<Unsigned>(static_cast<std::uint8_t>((*bytes)[i])) << (8 * i);
    }
    return std::bit_cast<T>(raw);
}

std::optional<double> FrameReader::read_number() {
    const auto tag = read_u8();
    if (!tag) {
        return std::nullopt;
    }
    if (*tag < 0x80) {
        return static_cast<double>(*tag);
    }
    // The tag is the value itself, from 0xe0 = 224 - 256 = -32 up to 0xff = -1.
    if (*tag >= 0xe0) {
        return static_cast<double>(static_cast<int>(*tag) - 0x100);
    }
    auto widen = [](auto value) -> std::optional<double> {
        if (!value) {
            return std::nullopt;
        }
        return static_cast<double>(*value);
    };
    switch (*tag) {
    case 0xca:
        return widen(read_little_endian<float>());
    case 0xcb:
        return widen(read_little_endian<double>());
    case 0xcc:
        return widen(read_little_endian<std::uint8_t>());
    case 0xcd:
        return widen(read_little_endian<std::uint16_t>());
    case 0xce:
        return widen(read_little_endian<std::uint32_t>());
    case 0xcf:
        // A double is exact for integers only up to 2^53; larger 64-bit values are rounded.
        return widen(read_little_endian<std::uint64_t>());
    case 0xd0:
        return widen(read_little_endian<std::int8_t>());
    case 0xd1:
        return widen(read_little_endian<std::int16_t>());
    case 0xd2:
        return widen(read_little_endian<std::int32_t>());
    case 0xd3:
        return widen(read_little_endian<std::int64_t>());
    default:
        fail();
        return std::nullopt;
    }
}

std::optional<QString> FrameReader::read_string() {
    const auto prefix = read_u8();
    if (!prefix) {
        return std::nullopt;
    }
    std::optional<std::size_t> length;
    if (*prefix >= 0xa0 && *prefix <= 0xbf) {
        length = *prefix - 0xa0U;
    } else if (*prefix == 0xd9) {
        if (const auto value = read_little_endian<std::uint8_t>()) {
            length = *value;
        }
    } else if (*prefix == 0xda) {
        if (const auto value = read_little_endian<std::uint16_t>()) {
            length = *value;
        }
    } else if (*prefix == 0xdb) {
        if (const auto value = read_little_endian<std::uint32_t>()) {
            length = *value;
        }
    } else {
        fail();
    }
    // Empty after an unknown prefix or a cut-off length field, and the reader has failed in both
    // cases. A length of 0 is present and yields an empty string.
    if (!length) {
        return std::nullopt;
    }
    const auto bytes = read_bytes(*length);
    if (!bytes) {
        return std::nullopt;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes->data()),
                             static_cast<qsizetype>(bytes->size()));
}

bool FrameReader::opens_message_type_string(std::uint8_t byte) {
    // Only the prefix is judged: 0xd9 counts even when the length after it is 0.
    return (byte >= 0xa1 && byte <= 0xbf) || byte == 0xd9 || byte == 0xda || byte == 0xdb;
}

} // namespace room
