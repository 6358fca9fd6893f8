/*
 * Decodes primitives from a borrowed byte buffer and checks or repairs UTF-8. A read first has
 * take() compare its size with the bytes left, then moves the offset; the offset never passes the
 * end, so that subtraction cannot wrap. The first failure fixes the error and its offset, which is
 * why some paths step back before they call fail().
 */
#include "room/decoder/schema_reader.h"

#include "room/decoder/text_format.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace room {

SchemaReader::SchemaReader(std::span<const std::byte> bytes, std::size_t offset)
    : _bytes(bytes), _offset(offset <= bytes.size() ? offset : bytes.size()) {}

void SchemaReader::fail(ErrorCode code, std::string_view reason) {
    if (_failed) {
        return;
    }
    _failed = true;
    _error = std::string(reason);
    _error_code = code;
    _error_offset = _offset;
}

DecodeError SchemaReader::to_error() const {
    return DecodeError{_error_code, 0, _error_offset, QString::fromStdString(_error)};
}

void SchemaReader::fail_truncated(std::size_t count, const char* what) {
    // Tested here as well as in fail(), so later reads of a failed reader do not format a message
    // that would be dropped.
    if (_failed) {
        return;
    }
    fail(ErrorCode::Truncated, format_text("truncated {} (needs {} bytes, {} left)", what, count,
                                           _bytes.size() - _offset));
}

// The low 32 bits come first; the value is rebuilt the way the server's own
// clients do, as high * 2^32 + low in double arithmetic.
double SchemaReader::read_u64() {
    if (!take(8, "uint64")) {
        return 0.0;
    }
    const auto low = read_fixed<std::uint32_t>();
    const auto high = read_fixed<std::uint32_t>();
    // Low 1 and high 2 give 8589934593. Values above 2^53 are rounded to the nearest double.
    return double(high) * 4294967296.0 + double(low);
}

double SchemaReader::read_i64() {
    if (!take(8, "int64")) {
        return 0.0;
    }
    const auto low = read_fixed<std::uint32_t>();
    // Only the high half carries the sign: -1 arrives as low 0xffffffff and high -1, and
    // -4294967296 + 4294967295 is -1.
    const auto high = static_cast<std::int32_t>(read_fixed<std::uint32_t>());
    return double(high) * 4294967296.0 + double(low);
}

double SchemaReader::read_tagged_number() {
    const std::uint8_t tag = read_u8();
    if (_failed) {
        return 0.0;
    }
    if (tag < 0x80) {
        return tag;
    }
    // The negative fixints: 0xff is -1 and 0xe0 is -32.
    if (tag >= 0xe0) {
        return int(tag) - 0x100;
    }
    switch (tag) {
    case 0xca:
        return read_f32();
    case 0xcb:
        return read_f64();
    case 0xcc:
        return read_u8();
    case 0xcd:
        return read_u16();
    case 0xce:
        return read_u32();
    case 0xcf:
        return read_u64();
    case 0xd0:
        return read_i8();
    case 0xd1:
        return read_i16();
    case 0xd2:
        return read_i32();
    case 0xd3:
        return read_i64();
    default:
        // Back to the tag, so the error offset names it and not the byte after.
        --_offset;
        fail(ErrorCode::MalformedValue, format_text("unknown number tag 0x{}", hex_byte(tag)));
        return 0.0;
    }
}

std::uint32_t SchemaReader::read_tagged_index() {
    const std::size_t start = _offset;
    const double value = read_tagged_number();
    if (_failed) {
        return 0;
    }
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. A value such as 1.5 fails the floor test.
    if (!(value >= 0.0 && value < 4294967296.0) || std::floor(value) != value) {
        _offset = start;
        fail(ErrorCode::MalformedValue, "index or refId is not a whole number in range");
        return 0;
    }
    return static_cast<std::uint32_t>(value);
}

bool SchemaReader::next_is_string() const {
    const int byte = peek();
    return (byte >= 0xa1 && byte <= 0xbf) || byte == 0xd9 || byte == 0xda || byte == 0xdb;
}

std::string_view SchemaReader::read_string_bytes() {
    const std::uint8_t prefix = read_u8();
    if (_failed) {
        return {};
    }
    std::size_t length = 0;
    // The low five bits are the length: 0xa5 starts a string of 5 bytes.
    if ((prefix & 0xe0) == 0xa0) {
        length = prefix & 0x1f;
    } else if (prefix == 0xd9) {
        length = read_u8();
    } else if (prefix == 0xda) {
        length = read_u16();
    } else if (prefix == 0xdb) {
        length = read_u32();
    } else {
        --_offset;
        fail(ErrorCode::MalformedValue,
             format_text("unknown string prefix 0x{}", hex_byte(prefix)));
        return {};
    }
    // Also stops here when the length itself was cut off, since the reader has then failed. A huge
    // length costs nothing, as no memory is taken for it.
    if (!take(length, "string")) {
        return {};
    }
    const auto* data = reinterpret_cast<const char*>(_bytes.data() + _offset);
    _offset += length;
    // The view points into the reader's buffer and must not outlive it.
    return {data, length};
}

namespace {

// Length of the well-formed sequence that starts at `at`, or 0 when the bytes
// there do not start one. Follows the table of well-formed byte sequences of
// Unicode (no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t utf8_sequence_length(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The range allowed for the second byte. Four leads narrow it: 0xe0 and 0xf0 to refuse
    // overlong forms, 0xed to refuse surrogates (ed a0 80 would be U+D800), 0xf4 to stay within
    // U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        // A stray continuation byte, 0xc0, 0xc1, or 0xf5 and above.
        return 0;
    }
    if (s.size() - at < length) {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = utf8_sequence_length(bytes, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string repair_utf8(std::string_view bytes) {
    static constexpr std::string_view REPLACEMENT = "\xef\xbf\xbd";
    std::string out;
    out.reserve(bytes.size() + 8);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = utf8_sequence_length(bytes, at);
        if (length > 0) {
            out.append(bytes.substr(at, length));
            at += length;
        } else {
            // One replacement for each byte that starts no valid sequence: the cut-off pair e2 82
            // becomes two U+FFFD. The result can therefore be up to three times as long as the
            // input.
            out.append(REPLACEMENT);
            ++at;
        }
    }
    return out;
}

} // namespace room
