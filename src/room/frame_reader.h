#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace room {

// Reads the little-endian "schema" encodings that frame headers use (the
// message type, an error's code and text). Every read is bounds-checked; after
// the first bad read the reader stays failed and every later read fails too.
class FrameReader {
public:
    explicit FrameReader(std::span<const std::byte> bytes) : _bytes(bytes) {}

    [[nodiscard]] bool failed() const { return _failed; }
    [[nodiscard]] bool at_end() const { return _offset >= _bytes.size(); }
    [[nodiscard]] std::size_t offset() const { return _offset; }
    [[nodiscard]] std::span<const std::byte> rest() const { return _bytes.subspan(_offset); }
    // The next byte without consuming it; none at the end.
    [[nodiscard]] std::optional<std::uint8_t> peek() const;

    std::optional<std::uint8_t> read_u8();
    // `count` bytes as they stand.
    std::optional<std::span<const std::byte>> read_bytes(std::size_t count);
    // A schema number: a msgpack-like tag with a little-endian payload.
    std::optional<double> read_number();
    // A schema string: 0xA0+len, 0xD9 u8, 0xDA u16 or 0xDB u32 (lengths LE),
    // then UTF-8 (invalid sequences are replaced).
    std::optional<QString> read_string();

    // Whether a byte opens a schema string, as the message type reads it:
    // the empty string 0xA0 does not count.
    [[nodiscard]] static bool opens_message_type_string(std::uint8_t byte);

private:
    template <typename T> std::optional<T> read_little_endian();
    void fail() { _failed = true; }

    std::span<const std::byte> _bytes;
    std::size_t _offset = 0;
    bool _failed = false;
};

} // namespace room
