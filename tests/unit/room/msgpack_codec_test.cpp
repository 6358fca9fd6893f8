/*
 * Pins the bytes of the msgpack codec in both directions. Table rows feed hand-written hex through
 * decode_msgpack and compare type and value, a second table lists input that must fail together
 * with its error code, and the encode tests compare exact bytes before a round trip sends encoder
 * output back through the decoder. Both directions share one value model: integers are qint64
 * unless they only fit quint64, and nil is an invalid QVariant. The cases are independent of each
 * other, so their order does not matter.
 */
#include "room/colyseus/msgpack_codec.h"

#include "transport_test_bytes.h"

#include <QDateTime>
#include <QSize>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>

#include <gmock/gmock.h>

#include <limits>

namespace room {
namespace {

using test::as_span;
using test::hex;

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QVariant expected;
};

// GoogleTest finds this overload by argument lookup and prints the short name in place of a dump
// of the struct's bytes.
void PrintTo(const DecodeCase& value, std::ostream* out) {
    *out << value.name;
}

class MsgpackDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(MsgpackDecodeTest, DecodesToTheExpectedValueAndType) {
    const DecodeCase& c = GetParam();
    const auto decoded = decode_msgpack(as_span(c.bytes));
    // The streamed text is evaluated only when the assertion fails, so error() is not touched on a
    // successful result. ASSERT rather than EXPECT, because the lines below dereference the
    // result.
    ASSERT_TRUE(decoded.has_value()) << room::log_text(decoded.error()).toStdString();
    // QVariant's == compares numbers across types, so an int 7 equals a qint64 7. Without this
    // line, a decoder that changed its integer type would still pass.
    EXPECT_EQ(decoded->typeId(), c.expected.typeId());
    EXPECT_EQ(*decoded, c.expected);
}

// Spells the expected map as QString and QVariant pairs. A repeated key would keep the last value,
// as insert overwrites.
QVariantMap map_of(std::initializer_list<std::pair<QString, QVariant>> entries) {
    QVariantMap map;
    for (const auto& [key, value] : entries) {
        map.insert(key, value);
    }
    return map;
}

QDateTime utc(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

// Lengths and numbers in these bytes are big-endian: cd 01 00 is 1 * 256 + 0 = 256. A string
// length counts UTF-8 bytes, not characters, so the two Chinese characters carry a6, six bytes.
// Timestamp 96 holds four bytes of nanoseconds, then signed seconds: all ff is -1 s, hence -1000
// ms. An unknown extension becomes an invalid value but must be skipped by its exact length; in
// the list case the 01 after its four data bytes still has to arrive as the second item.
INSTANTIATE_TEST_SUITE_P(
    ServerEncodings, MsgpackDecodeTest,
    testing::Values(
        // The server writes every map as map16, even with one key.
        DecodeCase{"map16", hex("de 00 01 a1 6e 01"), map_of({{"n", qint64{1}}})},
        DecodeCase{"map32", hex("df 00 00 00 01 a1 6b a1 76"), map_of({{"k", QString("v")}})},
        DecodeCase{"fixmap", hex("81 a3 64 69 72 03"), map_of({{"dir", qint64{3}}})},
        DecodeCase{"float64", hex("cb 3f e0 00 00 00 00 00 00"), QVariant(0.5)},
        DecodeCase{"float32", hex("ca 3f c0 00 00"), QVariant(1.5)},
        DecodeCase{"positive fixint", hex("07"), QVariant(qint64{7})},
        DecodeCase{"negative fixint", hex("ff"), QVariant(qint64{-1})},
        DecodeCase{"uint8", hex("cc ff"), QVariant(qint64{255})},
        DecodeCase{"uint16", hex("cd 01 00"), QVariant(qint64{256})},
        DecodeCase{"uint32", hex("ce 00 01 00 00"), QVariant(qint64{65536})},
        DecodeCase{"uint64 above int64", hex("cf ff ff ff ff ff ff ff ff"),
                   QVariant(std::numeric_limits<quint64>::max())},
        DecodeCase{"int8", hex("d0 80"), QVariant(qint64{-128})},
        DecodeCase{"int16", hex("d1 ff 00"), QVariant(qint64{-256})},
        DecodeCase{"int32", hex("d2 ff ff 00 00"), QVariant(qint64{-65536})},
        DecodeCase{"int64", hex("d3 80 00 00 00 00 00 00 00"),
                   QVariant(std::numeric_limits<qint64>::min())},
        DecodeCase{"nil", hex("c0"), QVariant()}, DecodeCase{"true", hex("c3"), QVariant(true)},
        DecodeCase{"false", hex("c2"), QVariant(false)},
        // JavaScript's undefined.
        DecodeCase{"fixext1 type 0", hex("d4 00 00"), QVariant()},
        DecodeCase{"undefined inside a map", hex("de 00 01 a1 78 d4 00 00"),
                   map_of({{"x", QVariant()}})},
        DecodeCase{"timestamp 32", hex("d6 ff 00 00 00 01"), QVariant(utc(1000))},
        // 250 ms as nanoseconds (250000000 << 2) over 2 seconds.
        DecodeCase{"timestamp 64", hex("d7 ff 3b 9a ca 00 00 00 00 02"), QVariant(utc(2250))},
        DecodeCase{"timestamp 96 before 1970", hex("c7 0c ff 00 00 00 00 ff ff ff ff ff ff ff ff"),
                   QVariant(utc(-1000))},
        DecodeCase{"unknown fixext", hex("d5 07 aa bb"), QVariant()},
        DecodeCase{"unknown ext8", hex("c7 03 05 01 02 03"), QVariant()},
        DecodeCase{"unknown ext in a list", hex("92 d6 09 00 00 00 00 01"),
                   QVariantList{QVariant(), qint64{1}}},
        DecodeCase{"fixstr", hex("a3 61 62 63"), QVariant(QString("abc"))},
        DecodeCase{"str8", hex("d9 03 61 62 63"), QVariant(QString("abc"))},
        DecodeCase{"str16", hex("da 00 03 61 62 63"), QVariant(QString("abc"))},
        DecodeCase{"str32", hex("db 00 00 00 03 61 62 63"), QVariant(QString("abc"))},
        DecodeCase{"chinese text", hex("a6 e7 8e a9 e5 ae b6"), QVariant(QString("玩家"))},
        DecodeCase{"bin8", hex("c4 02 01 02"), QVariant(hex("01 02"))},
        DecodeCase{"nested", hex("81 a1 61 92 01 81 a1 62 c3"),
                   map_of({{"a", QVariantList{qint64{1}, map_of({{"b", true}})}}})},
        DecodeCase{"number key", hex("81 01 02"), map_of({{"1", qint64{2}}})},
        DecodeCase{"empty array", hex("90"), QVariant(QVariantList{})}),
    [](const testing::TestParamInfo<DecodeCase>& info) {
        // Test names may not hold spaces, so "fixext1 type 0" becomes "fixext1_type_0". Names must
        // stay distinct after this replacement, since GoogleTest rejects duplicates within a
        // suite.
        std::string name = info.param.name;
        for (char& c : name) {
            // isalnum is undefined for negative values, which a plain char can hold; the cast
            // keeps the argument in range.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST(MsgpackDecode, RefusesBrokenInput) {
    // 0x91 opens an array of one item, so each byte adds one level. One level past the limit must
    // give LimitExceeded although the bytes are otherwise well formed.
    const QByteArray nested_too_deep = QByteArray(MSGPACK_MAX_DEPTH + 1, '\x91') + hex("01");
    // Truncated is for values that start and then run out, such as d9 05 61, which promises five
    // bytes and has one. A container whose count cannot be met at all is malformed instead: dd ff
    // ff ff ff announces 4294967295 items with no byte left. Input must hold exactly one value, so
    // both nothing and a second value are malformed.
    const struct {
        const char* name;
        QByteArray bytes;
        ErrorCode code;
    } cases[] = {
        {"empty", QByteArray(), ErrorCode::MalformedMessage},
        {"map missing its second pair", hex("de 00 02 a1 6e 01"), ErrorCode::Truncated},
        {"float64 cut short", hex("cb 3f e0"), ErrorCode::Truncated},
        {"str8 cut short", hex("d9 05 61"), ErrorCode::Truncated},
        {"ext cut short", hex("c7 05 01 02"), ErrorCode::Truncated},
        {"two values", hex("01 02"), ErrorCode::MalformedMessage},
        {"reserved byte", hex("c1"), ErrorCode::MalformedMessage},
        {"array longer than the input", hex("dd ff ff ff ff"), ErrorCode::MalformedMessage},
        {"map longer than the input", hex("df ff ff ff ff"), ErrorCode::MalformedMessage},
        {"list as a map key", hex("81 90 01"), ErrorCode::MalformedMessage},
        {"nested too deep", nested_too_deep, ErrorCode::LimitExceeded},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_msgpack(as_span(c.bytes));
        // Stops the whole table at the first input wrongly accepted, as error() may not be read
        // from a result that holds a value.
        ASSERT_FALSE(decoded.has_value()) << c.name;
        EXPECT_EQ(decoded.error().code, c.code)
            << c.name << ": " << log_text(decoded.error()).toStdString();
    }
}

TEST(MsgpackDecode, AcceptsNestingUpToTheLimit) {
    // The other side of the boundary in RefusesBrokenInput: exactly the limit is still allowed,
    // and the innermost 01 is not counted as a level.
    const QByteArray nested = QByteArray(MSGPACK_MAX_DEPTH, '\x91') + hex("01");
    const auto decoded = decode_msgpack(as_span(nested));
    ASSERT_TRUE(decoded.has_value()) << room::log_text(decoded.error()).toStdString();
    QVariant inner = *decoded;
    for (int level = 0; level < MSGPACK_MAX_DEPTH; ++level) {
        ASSERT_EQ(inner.typeId(), QMetaType::QVariantList);
        // Peels one list per level. value(0) of an empty list gives an invalid QVariant, so a
        // level lost in decoding fails the type check on the next pass instead of reading out of
        // range.
        inner = inner.toList().value(0);
    }
    EXPECT_EQ(inner, QVariant(qint64{1}));
}

TEST(MsgpackEncode, WritesTheClientMessagePayloads) {
    // Integers take the shortest form, also from a plain int: 3 is the single byte 03 and -1 is
    // ff. Maps do too, so one pair starts with 81, unlike the map16 the server sends.
    EXPECT_EQ(encode_msgpack(QVariantMap{{"dir", 3}}).value(), hex("81 a3 64 69 72 03"));
    EXPECT_EQ(encode_msgpack(QVariantMap{}).value(), hex("80"));
    EXPECT_EQ(encode_msgpack(QVariant(0.5)).value(), hex("cb 3f e0 00 00 00 00 00 00"));
    EXPECT_EQ(encode_msgpack(QVariant(-1)).value(), hex("ff"));
    EXPECT_EQ(encode_msgpack(QVariant()).value(), hex("c0"));
}

TEST(MsgpackEncode, RoundTripsEveryKindItWrites) {
    // Values are picked to reach past the small forms: -70000 does not fit 16 bits, 2^40 does not
    // fit 32, the bytes include a zero, and the date has 123 ms that must survive. 2.25 is exact
    // in binary, so plain equality holds.
    const QVariantMap value{
        {"text", QString("昵称")},
        {"count", qint64{-70000}},
        {"big", qint64{1} << 40},
        {"ratio", 2.25},
        {"flag", true},
        {"none", QVariant()},
        {"bytes", hex("00 ff")},
        {"when", utc(1'700'000'000'123)},
        {"list", QVariantList{qint64{1}, QString("two"), QVariantMap{{"three", qint64{3}}}}},
    };
    const auto encoded = encode_msgpack(value);
    ASSERT_TRUE(encoded.has_value()) << encoded.error().toStdString();
    const auto decoded = decode_msgpack(as_span(*encoded));
    ASSERT_TRUE(decoded.has_value()) << room::log_text(decoded.error()).toStdString();
    EXPECT_EQ(*decoded, QVariant(value));
}

TEST(MsgpackEncode, RefusesTypesItCannotWrite) {
    // The unsupported value sits inside a map, so the failure has to travel up out of the nested
    // write. The error is a text that names the offending type.
    const auto encoded = encode_msgpack(QVariantMap{{"size", QVariant::fromValue(QSize(1, 2))}});
    ASSERT_FALSE(encoded.has_value());
    EXPECT_THAT(encoded.error().toStdString(), testing::HasSubstr("QSize"));
}

} // namespace
} // namespace room
