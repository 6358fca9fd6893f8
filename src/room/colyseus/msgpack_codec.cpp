/*
 * Converts between msgpack bytes and QVariant trees in both directions. For decoding, the msgpack
 * parser drives a visitor that keeps a stack of open containers: each scalar, and each container
 * once it closes, goes into the innermost open one, or becomes the result when none is open. For
 * encoding, a recursive walk switches on the QVariant's type and writes into a buffer. Both
 * directions apply the same nesting limit and stop at the first error, so a caller gets a whole
 * value or an error, never a partial one.
 */
#include "room/colyseus/msgpack_codec.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <msgpack.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace room {
namespace {

constexpr std::int8_t TIMESTAMP_EXT_TYPE = -1;
// Before it knows how many items really follow, the reader reserves room for
// at most this many.
constexpr std::uint32_t MAX_RESERVED_ITEMS = 1024;

// Takes the first byte as the most significant: 01 02 gives (1 << 8) | 2 = 258. The count must not
// exceed 8, or the leading bytes are shifted out.
std::uint64_t read_big_endian(const char* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Going through an unsigned byte matters where char is signed: 0xFF would otherwise widen
        // to all ones and overwrite the bytes already read.
        value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
    }
    return value;
}

// The timestamp extension in its three sizes; none when the layout is wrong.
QVariant timestamp_from_ext(const char* data, std::uint32_t size) {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    if (size == 4) {
        seconds = static_cast<std::int64_t>(read_big_endian(data, 4));
    } else if (size == 8) {
        const std::uint64_t packed = read_big_endian(data, 8);
        // The top 30 bits are nanoseconds and the low 34 are seconds. With 500,000,000 in the top
        // and 10 in the bottom, the result is 10,500 ms after the epoch.
        nanoseconds = static_cast<std::uint32_t>(packed >> 34);
        seconds = static_cast<std::int64_t>(packed & 0x3ffffffffULL);
    } else if (size == 12) {
        nanoseconds = static_cast<std::uint32_t>(read_big_endian(data, 4));
        // The 12-byte form alone can hold times before 1970: eight 0xFF bytes become -1 here,
        // while the shorter forms read as unsigned.
        seconds = static_cast<std::int64_t>(read_big_endian(data + 4, 8));
    } else {
        return {};
    }
    // QDateTime holds milliseconds in a qint64: keep far-off dates out.
    constexpr std::int64_t LIMIT_SECONDS = std::int64_t{1} << 40;
    // 30 bits can hold up to 1,073,741,823, so the nanoseconds need their own check. The limit on
    // the seconds also keeps the multiplication by 1000 below from overflowing.
    if (nanoseconds >= 1'000'000'000U || seconds > LIMIT_SECONDS || seconds < -LIMIT_SECONDS) {
        return {};
    }
    // Anything finer than a millisecond is dropped. The nanoseconds always count forward, also
    // before the epoch: -1 s with 999,000,000 ns is -1000 + 999 = -1 ms.
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1'000'000,
                                          QTimeZone::utc());
}

// Builds QVariants while msgpack-cxx walks the bytes. Returning false from
// a callback stops the walk; `error` then says why.
class VariantBuilder : public msgpack::null_visitor {
public:
    explicit VariantBuilder(std::size_t input_size) : _input_size(input_size) {}

    bool visit_nil() { return place(QVariant()); }
    bool visit_boolean(bool value) { return place(QVariant(value)); }
    bool visit_positive_integer(std::uint64_t value) {
        // 2^63 - 1 is the last value stored as qint64; from 2^63 on it is quint64, so callers must
        // be ready for both types.
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return place(QVariant(static_cast<qint64>(value)));
        }
        return place(QVariant(static_cast<quint64>(value)));
    }
    bool visit_negative_integer(std::int64_t value) {
        return place(QVariant(static_cast<qint64>(value)));
    }
    bool visit_float32(float value) { return place(QVariant(static_cast<double>(value))); }
    bool visit_float64(double value) { return place(QVariant(value)); }
    bool visit_str(const char* data, std::uint32_t size) {
        return place(QVariant(QString::fromUtf8(data, static_cast<qsizetype>(size))));
    }
    bool visit_bin(const char* data, std::uint32_t size) {
        return place(QVariant(QByteArray(data, static_cast<qsizetype>(size))));
    }
    bool visit_ext(const char* data, std::uint32_t size) {
        // The first byte is the extension type, the rest its data.
        if (size == 0) {
            return fail("extension without a type");
        }
        if (static_cast<std::int8_t>(data[0]) == TIMESTAMP_EXT_TYPE) {
            // A timestamp with a wrong layout comes back as an invalid QVariant and is placed like
            // nil, so it does not fail the message unless it stands as a map key.
            return place(timestamp_from_ext(data + 1, size - 1));
        }
        // Something must still be placed for an unknown extension: otherwise a list would lose an
        // item and shift the later ones.
        return place(QVariant());
    }

    bool start_array(std::uint32_t count) {
        if (!open_container(count)) {
            return false;
        }
        Level level;
        level.is_map = false;
        // The count was only checked against the whole input, so nested arrays could each claim
        // that many items. The cap bounds what each level reserves; longer lists grow as items
        // arrive.
        level.list.reserve(static_cast<qsizetype>(std::min(count, MAX_RESERVED_ITEMS)));
        _levels.push_back(std::move(level));
        return true;
    }
    bool end_array() { return close_container(); }

    bool start_map(std::uint32_t count) {
        // A pair needs at least two bytes.
        if (count > _input_size / 2 + 1) {
            return fail("map longer than the input");
        }
        // Zero is passed because the length has been checked above; only the nesting and map key
        // checks are wanted here.
        if (!open_container(0)) {
            return false;
        }
        Level level;
        level.is_map = true;
        _levels.push_back(std::move(level));
        return true;
    }
    bool start_map_key() {
        // The parser announces the key and then the value of each pair between start_map and
        // end_map, so the innermost level is this map.
        _levels.back().in_key = true;
        return true;
    }
    bool start_map_value() {
        _levels.back().in_key = false;
        return true;
    }
    bool end_map() { return close_container(); }

    void parse_error(std::size_t /*parsed_offset*/, std::size_t error_offset) {
        set_error(ErrorCode::MalformedMessage, QStringLiteral("not msgpack"), error_offset);
    }
    void insufficient_bytes(std::size_t /*parsed_offset*/, std::size_t error_offset) {
        set_error(ErrorCode::Truncated, QStringLiteral("truncated msgpack value"), error_offset);
    }

    [[nodiscard]] bool has_result() const { return _has_result; }
    [[nodiscard]] const QVariant& result() const { return _result; }
    [[nodiscard]] const std::optional<DecodeError>& error() const { return _error; }

private:
    struct Level {
        bool is_map = false;
        bool in_key = false;
        QString key;
        QVariantList list;
        QVariantMap map;
    };

    // Runs before the new level is pushed, so a refused container leaves the stack as it was. With
    // 32 levels open, the next container is refused, while scalars are still accepted.
    bool open_container(std::uint32_t count) {
        if (!_levels.empty() && _levels.back().is_map && _levels.back().in_key) {
            return fail("container used as a map key");
        }
        if (static_cast<int>(_levels.size()) >= MSGPACK_MAX_DEPTH) {
            return fail("msgpack value nested too deeply", ErrorCode::LimitExceeded);
        }
        // Every item needs at least one byte.
        if (count > _input_size) {
            return fail("array longer than the input");
        }
        return true;
    }

    bool close_container() {
        // The level must leave the stack before place() runs, so that the finished container lands
        // in its parent and not in itself.
        Level level = std::move(_levels.back());
        _levels.pop_back();
        return place(level.is_map ? QVariant(std::move(level.map))
                                  : QVariant(std::move(level.list)));
    }

    bool place(QVariant value) {
        if (_levels.empty()) {
            _result = std::move(value);
            _has_result = true;
            return true;
        }
        Level& level = _levels.back();
        if (!level.is_map) {
            level.list.append(std::move(value));
            return true;
        }
        if (level.in_key) {
            // Nil, binary data and timestamps are refused as keys along with unknown extensions,
            // which arrive here as invalid values.
            const auto type = value.typeId();
            if (type != QMetaType::QString && type != QMetaType::LongLong &&
                type != QMetaType::ULongLong && type != QMetaType::Double &&
                type != QMetaType::Bool) {
                return fail("map key is not a string or number");
            }
            level.key = value.toString();
            return true;
        }
        // Keys are compared as text, so the integer 1 and the string "1" are the same key, and the
        // later pair replaces the earlier one.
        level.map.insert(level.key, std::move(value));
        return true;
    }

    bool fail(const char* message, ErrorCode code = ErrorCode::MalformedMessage) {
        set_error(code, QString::fromLatin1(message), std::nullopt);
        return false;
    }
    void set_error(ErrorCode code, const QString& message, std::optional<std::size_t> offset) {
        // The first error stays, so a precise reason is not replaced by a more general one
        // reported afterwards.
        if (!_error) {
            _error = DecodeError{code, 0, offset, message};
        }
    }

    std::size_t _input_size;
    // The open containers, innermost last. Empty means the next value placed is the top-level
    // result.
    std::vector<Level> _levels;
    QVariant _result;
    // Needed beside the result because a decoded nil is an invalid QVariant, just like a result
    // that was never set.
    bool _has_result = false;
    std::optional<DecodeError> _error;
};

using Packer = msgpack::packer<msgpack::sbuffer>;

// Declared ahead because packing a map and packing a value call each other.
std::expected<void, QString> pack_value(Packer& packer, const QVariant& value, int depth);
std::expected<void, QString> nested_too_deeply();

// Serves both QVariantMap and QVariantHash, which share this iterator interface. A map is written
// in key order, a hash in no particular order.
std::expected<void, QString> pack_map_entries(Packer& packer, const auto& map, int depth) {
    if (depth >= MSGPACK_MAX_DEPTH) {
        return nested_too_deeply();
    }
    packer.pack_map(static_cast<std::uint32_t>(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QByteArray key = it.key().toUtf8();
        // The length is in UTF-8 bytes, not characters: "é" is one character but announces 2.
        packer.pack_str(static_cast<std::uint32_t>(key.size()));
        packer.pack_str_body(key.constData(), static_cast<std::uint32_t>(key.size()));
        // Entries sit one level deeper than their map. A failure inside travels up unchanged
        // through all the levels and ends the packing.
        if (auto packed = pack_value(packer, it.value(), depth + 1); !packed) {
            return packed;
        }
    }
    return {};
}

std::expected<void, QString> nested_too_deeply() {
    return std::unexpected(QStringLiteral("value nested too deeply"));
}

// `depth` counts the containers around the value, as the reader does.
std::expected<void, QString> pack_value(Packer& packer, const QVariant& value, int depth) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        packer.pack_nil();
        return {};
    case QMetaType::Bool:
        packer.pack(value.toBool());
        return {};
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        packer.pack(value.toLongLong());
        return {};
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        packer.pack(value.toULongLong());
        return {};
    case QMetaType::Float:
    case QMetaType::Double:
        packer.pack_double(value.toDouble());
        return {};
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        packer.pack_str(static_cast<std::uint32_t>(utf8.size()));
        packer.pack_str_body(utf8.constData(), static_cast<std::uint32_t>(utf8.size()));
        return {};
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        packer.pack_bin(static_cast<std::uint32_t>(bytes.size()));
        packer.pack_bin_body(bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
        return {};
    }
    // The time zone is not sent: the moment is written as UTC and reads back as a UTC date.
    case QMetaType::QDateTime: {
        // Timestamp 96: nanoseconds, then signed seconds, both big-endian.
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch();
        qint64 seconds = msecs / 1000;
        qint64 millis = msecs % 1000;
        // Division rounds toward zero, but the nanosecond field is unsigned. For -1 ms the split
        // gives 0 s and -1 ms, corrected here to -1 s and 999 ms, which the reader adds up to -1
        // ms again.
        if (millis < 0) {
            millis += 1000;
            seconds -= 1;
        }
        char data[12];
        const auto nanos = static_cast<std::uint32_t>(millis * 1'000'000);
        for (int i = 0; i < 4; ++i) {
            // Shifts of 24, 16, 8 and 0 put the high byte first whatever the byte order of the
            // machine.
            data[i] = static_cast<char>(nanos >> (24 - 8 * i));
        }
        const auto raw_seconds = static_cast<std::uint64_t>(seconds);
        for (int i = 0; i < 8; ++i) {
            data[4 + i] = static_cast<char>(raw_seconds >> (56 - 8 * i));
        }
        packer.pack_ext(sizeof(data), TIMESTAMP_EXT_TYPE);
        packer.pack_ext_body(data, sizeof(data));
        return {};
    }
    case QMetaType::QVariantMap:
        return pack_map_entries(packer, value.toMap(), depth);
    case QMetaType::QVariantHash:
        return pack_map_entries(packer, value.toHash(), depth);
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // Checked only for containers, so a scalar inside the 32nd level is still written,
        // matching what the reader accepts.
        if (depth >= MSGPACK_MAX_DEPTH) {
            return nested_too_deeply();
        }
        const QVariantList list = value.toList();
        packer.pack_array(static_cast<std::uint32_t>(list.size()));
        for (const QVariant& item : list) {
            if (auto packed = pack_value(packer, item, depth + 1); !packed) {
                return packed;
            }
        }
        return {};
    }
    default:
        return std::unexpected(
            QStringLiteral("cannot send a value of type %1").arg(value.metaType().name()));
    }
}

} // namespace

std::expected<QVariant, DecodeError> decode_msgpack(std::span<const std::byte> bytes) {
    if (bytes.empty()) {
        return std::unexpected(
            make_error(ErrorCode::MalformedMessage, QStringLiteral("empty msgpack value")));
    }
    VariantBuilder builder(bytes.size());
    std::size_t offset = 0;
    bool parsed = false;
    try {
        parsed = msgpack::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset,
                                builder);
    } catch (const std::exception& error) {
        // msgpack-cxx throws for a few size overflows; they are bad input here.
        return std::unexpected(make_error(
            ErrorCode::MalformedMessage,
            QStringLiteral("bad msgpack value: %1").arg(QString::fromUtf8(error.what()))));
    }
    // The builder's own error comes first since it names the cause; the general message covers a
    // stop that recorded none.
    if (!parsed || !builder.has_result()) {
        if (builder.error()) {
            return std::unexpected(*builder.error());
        }
        return std::unexpected(
            make_error(ErrorCode::MalformedMessage, QStringLiteral("bad msgpack value")));
    }
    // The parser stops after one complete value. For the bytes 01 02 it reads the integer 1 and
    // leaves the offset at 1, so one byte is left over and the input is refused.
    if (offset != bytes.size()) {
        return std::unexpected(DecodeError{
            ErrorCode::MalformedMessage, 0, offset,
            QStringLiteral("%1 bytes after the msgpack value").arg(bytes.size() - offset)});
    }
    return builder.result();
}

std::expected<QByteArray, QString> encode_msgpack(const QVariant& value) {
    msgpack::sbuffer buffer;
    Packer packer(buffer);
    // On failure the buffer may already hold container headers and earlier items; it is dropped
    // here and only the error is returned.
    if (auto packed = pack_value(packer, value, 0); !packed) {
        return std::unexpected(packed.error());
    }
    // Copies the bytes, since the buffer is gone when the function returns.
    return QByteArray(buffer.data(), static_cast<qsizetype>(buffer.size()));
}

} // namespace room
