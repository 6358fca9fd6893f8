#pragma once

#include "room/decoder/decode_error.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace room {

// Reads the primitive encodings of the state wire format: little-endian
// integers and floats, length-prefixed UTF-8 strings and the tagged `number`.
// Every read is bounds-checked. After the first bad read the reader stays
// failed: later reads return zero or empty and the offset stops moving, so a
// caller may check once after a group of reads.
class SchemaReader {
public:
    explicit SchemaReader(std::span<const std::byte> bytes, std::size_t offset = 0);

    [[nodiscard]] bool failed() const { return _failed; }
    [[nodiscard]] bool at_end() const { return _failed || _offset >= _bytes.size(); }
    [[nodiscard]] std::size_t offset() const { return _offset; }
    [[nodiscard]] std::size_t remaining() const { return _failed ? 0 : _bytes.size() - _offset; }
    [[nodiscard]] std::span<const std::byte> bytes() const { return _bytes; }
    // Why the reader failed (English), its code and the offset of the bad read.
    [[nodiscard]] const std::string& error() const { return _error; }
    [[nodiscard]] ErrorCode error_code() const { return _error_code; }
    [[nodiscard]] std::size_t error_offset() const { return _error_offset; }
    // The failure as an error value.
    [[nodiscard]] DecodeError to_error() const;

    // The next byte without consuming it; -1 at the end or after a failure.
    [[nodiscard]] int peek() const {
        return _failed || _offset >= _bytes.size() ? -1 : std::to_integer<int>(_bytes[_offset]);
    }
    // Moves to an absolute offset (not past the end); used to resynchronise.
    void seek(std::size_t offset) {
        if (!_failed) {
            _offset = offset <= _bytes.size() ? offset : _bytes.size();
        }
    }

    // The fixed-width reads are inline: the decoder calls them for every
    // value of every patch.
    std::uint8_t read_u8() {
        if (!take(1, "byte")) {
            return 0;
        }
        return std::to_integer<std::uint8_t>(_bytes[_offset++]);
    }
    std::int8_t read_i8() { return static_cast<std::int8_t>(read_u8()); }
    std::uint16_t read_u16() { return take(2, "uint16") ? read_fixed<std::uint16_t>() : 0; }
    std::int16_t read_i16() { return static_cast<std::int16_t>(read_u16()); }
    std::uint32_t read_u32() { return take(4, "uint32") ? read_fixed<std::uint32_t>() : 0; }
    std::int32_t read_i32() { return static_cast<std::int32_t>(read_u32()); }
    // 64-bit integers as the server's own clients read them: as doubles.
    double read_u64();
    double read_i64();
    float read_f32() {
        return take(4, "float32") ? std::bit_cast<float>(read_fixed<std::uint32_t>()) : 0.0F;
    }
    double read_f64() {
        return take(8, "float64") ? std::bit_cast<double>(read_fixed<std::uint64_t>()) : 0.0;
    }
    bool read_bool() { return read_u8() != 0; }
    // The tagged number: fixint, negative fixint, or a tag byte (cc..d3, ca,
    // cb) followed by a little-endian payload.
    double read_number() {
        const int tag = peek();
        if (tag >= 0 && tag < 0x80) {
            ++_offset;
            return tag;
        }
        return read_tagged_number();
    }
    // The tagged number, required to be a whole number in [0, 2^32): refIds,
    // indexes and type ids.
    std::uint32_t read_index() {
        const int tag = peek();
        if (tag >= 0 && tag < 0x80) {
            ++_offset;
            return static_cast<std::uint32_t>(tag);
        }
        return read_tagged_index();
    }
    // A string's bytes as they stand in the buffer (not checked for UTF-8).
    std::string_view read_string_bytes();
    // Whether the next byte starts a string rather than a number (message
    // types). The empty string's prefix counts as a number, as on the server.
    [[nodiscard]] bool next_is_string() const;

    // Marks the reader failed with a reason (used by callers for values that
    // read fine but are invalid, e.g. an index out of range).
    void fail(ErrorCode code, std::string_view reason);

private:
    [[nodiscard]] bool take(std::size_t count, const char* what) {
        if (!_failed && _bytes.size() - _offset >= count) [[likely]] {
            return true;
        }
        fail_truncated(count, what);
        return false;
    }
    void fail_truncated(std::size_t count, const char* what);
    // Reads a little-endian value whose bytes take() has checked.
    template <typename Value> Value read_fixed() {
        Value value;
        std::memcpy(&value, _bytes.data() + _offset, sizeof value);
        _offset += sizeof value;
        if constexpr (std::endian::native == std::endian::big) {
            value = std::byteswap(value);
        }
        return value;
    }
    double read_tagged_number();
    std::uint32_t read_tagged_index();

    std::span<const std::byte> _bytes;
    std::size_t _offset;
    bool _failed = false;
    std::string _error;
    ErrorCode _error_code = ErrorCode::MalformedValue;
    std::size_t _error_offset = 0;
};

// Whether bytes are well-formed UTF-8.
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);
// A copy in which every ill-formed sequence is replaced by U+FFFD.
[[nodiscard]] std::string repair_utf8(std::string_view bytes);

} // namespace room
