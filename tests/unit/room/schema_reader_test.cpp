/*
 * Pins down how SchemaReader turns raw bytes into numbers, strings, indexes and fixed-width
 * values, and how the UTF-8 helpers treat ill-formed text. Inputs are written as hex, turned into
 * bytes by bytes_from_hex and handed to a fresh reader. The good value cases also check that the
 * reader has not failed and stands at the end, so a wrong payload width shows up even when the
 * value matches. Bad cases check the error code, its offset and that the failure sticks.
 */
#include "room/decoder/schema_reader.h"

#include "decoder_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace room {
namespace {

using test::bytes_from_hex;

struct NumberCase {
    const char* hex;
    double value;
};

// Test names show the bytes, not the struct's raw memory.
void PrintTo(const NumberCase& value, std::ostream* out) {
    std::string hex = value.hex;
    std::ranges::replace(hex, ' ', '_');
    *out << hex;
}

// Every tag of the tagged number, with little-endian payloads.
class NumberTags : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTags, ReadsTheValueAndConsumesEveryByte) {
    const auto bytes = bytes_from_hex(GetParam().hex);
    SchemaReader reader(bytes);
    // Exact comparison works because the expected values, 3.5 and 42.125 included, all have an
    // exact double form.
    EXPECT_EQ(reader.read_number(), GetParam().value);
    EXPECT_FALSE(reader.failed()) << reader.error();
    EXPECT_TRUE(reader.at_end());
}

// The one-byte forms are tried at their edges: 7f is the largest positive one and e0, taken as a
// signed byte, is -32. In cd 87 13 the low byte comes first, giving 0x1387, or 4999. The cf case
// is 2^32, which would read as zero if the upper four bytes were ignored.
INSTANTIATE_TEST_SUITE_P(SchemaReader, NumberTags,
                         testing::Values(NumberCase{"07", 7}, NumberCase{"7f", 127},
                                         NumberCase{"fd", -3}, NumberCase{"e0", -32},
                                         NumberCase{"cc c8", 200}, NumberCase{"cd 87 13", 4999},
                                         NumberCase{"ce 70 11 01 00", 70000},
                                         NumberCase{"cf 00 00 00 00 01 00 00 00", 4294967296.0},
                                         NumberCase{"d0 80", -128}, NumberCase{"d1 00 80", -32768},
                                         NumberCase{"d2 ff ff ff ff", -1},
                                         NumberCase{"d3 fe ff ff ff ff ff ff ff", -2},
                                         NumberCase{"ca 00 00 60 40", 3.5},
                                         NumberCase{"cb 00 00 00 00 00 10 45 40", 42.125}));

struct StringCase {
    std::string hex;
    std::string value;
};

// Prints only the first hex pair and the size, so the 300-byte case appears as
// prefix_da_300_bytes. The size counts bytes, not characters.
void PrintTo(const StringCase& value, std::ostream* out) {
    *out << "prefix_" << value.hex.substr(0, 2) << "_" << value.value.size() << "_bytes";
}

class StringPrefixes : public testing::TestWithParam<StringCase> {};

TEST_P(StringPrefixes, ReadsTheBytes) {
    const auto bytes = bytes_from_hex(GetParam().hex);
    SchemaReader reader(bytes);
    EXPECT_EQ(reader.read_string_bytes(), GetParam().value);
    EXPECT_FALSE(reader.failed()) << reader.error();
    EXPECT_TRUE(reader.at_end());
}

std::string repeated_x(std::size_t count) {
    return std::string(count, 'x');
}
std::string hex_of_x(std::size_t count) {
    std::string hex;
    for (std::size_t i = 0; i < count; ++i) {
        // 0x78 is the letter x. The pairs run together without spaces, which bytes_from_hex has to
        // accept as well as spaced ones.
        hex += "78";
    }
    return hex;
}

// Prefixes a0 to bf hold the length themselves, so bf is the longest of them at 31 bytes. After
// d9, da and db comes a length of one, two or four bytes, low byte first: 2c 01 is 0x012c, or 300.
// The db case shows that the widest form may carry a short string.
INSTANTIATE_TEST_SUITE_P(SchemaReader, StringPrefixes,
                         testing::Values(StringCase{"a0", ""},
                                         StringCase{"a5 70 72 6f 62 65", "probe"},
                                         StringCase{"bf" + hex_of_x(31), repeated_x(31)},
                                         StringCase{"d9 28" + hex_of_x(40), repeated_x(40)},
                                         StringCase{"da 2c 01" + hex_of_x(300), repeated_x(300)},
                                         StringCase{"db 03 00 00 00 61 62 63", "abc"},
                                         StringCase{"a6 e7 8e a9 e5 ae b6", "玩家"}));

TEST(SchemaReader, FixedWidthValuesAreLittleEndian) {
    const auto bytes = bytes_from_hex("c8 e8 03 ff ff 00 00 c0 3f 00 00 00 00 00 10 45 40 "
                                      "78 56 34 12 01 00 00 00 fe ff ff ff ff ff ff ff 01");
    SchemaReader reader(bytes);
    // These reads expect no tag, so the calls must follow the byte layout exactly; one call of the
    // wrong width shifts the values after it.
    EXPECT_EQ(reader.read_u8(), 200);
    EXPECT_EQ(reader.read_u16(), 1000);
    EXPECT_EQ(reader.read_i16(), -1);
    EXPECT_EQ(reader.read_f32(), 1.5F);
    EXPECT_EQ(reader.read_f64(), 42.125);
    // The low word is 0x12345678 and the high word 1. The sum is below 2^53, so a double holds it
    // exactly.
    EXPECT_EQ(reader.read_u64(), 4294967296.0 + 0x12345678);
    EXPECT_EQ(reader.read_i64(), -2.0);
    EXPECT_TRUE(reader.read_bool());
    EXPECT_FALSE(reader.failed());
    EXPECT_TRUE(reader.at_end());
}

struct BadReadCase {
    const char* name;
    const char* hex;
    ErrorCode code;
    // Where the bad read is: the bad tag or prefix, or where the missing bytes begin.
    std::size_t offset;
};

void PrintTo(const BadReadCase& value, std::ostream* out) {
    *out << value.name;
}

class BadReads : public testing::TestWithParam<BadReadCase> {};

// A bad read fails the reader for good: later reads give zero and nothing moves.
TEST_P(BadReads, FailAndStayFailed) {
    const auto bytes = bytes_from_hex(GetParam().hex);
    SchemaReader reader(bytes);
    // The case name picks the read: names starting with "string" go to read_string_bytes, the rest
    // to read_number. A new string case needs that prefix.
    if (std::string(GetParam().name).starts_with("string")) {
        EXPECT_EQ(reader.read_string_bytes(), "");
    } else {
        reader.read_number();
    }
    ASSERT_TRUE(reader.failed());
    EXPECT_EQ(reader.error_code(), GetParam().code) << reader.error();
    EXPECT_EQ(reader.error_offset(), GetParam().offset) << reader.error();
    EXPECT_EQ(reader.to_error().offset, GetParam().offset);
    const std::size_t offset = reader.offset();
    EXPECT_EQ(reader.read_u8(), 0);
    EXPECT_EQ(reader.read_number(), 0.0);
    EXPECT_EQ(reader.offset(), offset);
    // A failed reader reports the end even with bytes left over, as in "c1 00", so a loop that
    // runs until at_end() stops.
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(reader.peek(), -1);
}

// In "cd 01" the tag is fine but its two-byte payload, starting at 1, is incomplete, hence offset
// 1. In the last case the length 4294967295 is read whole from bytes 1 to 4, and the text that
// falls short begins at 5.
INSTANTIATE_TEST_SUITE_P(
    SchemaReader, BadReads,
    testing::Values(BadReadCase{"number_tag", "c1 00", ErrorCode::MalformedValue, 0},
                    BadReadCase{"number_truncated", "cd 01", ErrorCode::Truncated, 1},
                    BadReadCase{"number_empty", "", ErrorCode::Truncated, 0},
                    BadReadCase{"string_prefix", "c0 61", ErrorCode::MalformedValue, 0},
                    BadReadCase{"string_truncated", "a5 61 62", ErrorCode::Truncated, 1},
                    BadReadCase{"string_long_length", "db ff ff ff ff 61", ErrorCode::Truncated,
                                5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SchemaReader, IndexesMustBeWholeAndNotNegative) {
    // These are -3, 1.5 and 4294967296. The last is whole and positive but one past the largest
    // 32-bit value, so it must fail too.
    for (const char* hex : {"fd", "ca 00 00 c0 3f", "cb 00 00 00 00 00 00 f0 41"}) {
        const auto bytes = bytes_from_hex(hex);
        SchemaReader reader(bytes);
        reader.read_index();
        EXPECT_TRUE(reader.failed()) << hex;
    }
    const auto bytes = bytes_from_hex("ce 70 11 01 00");
    SchemaReader reader(bytes);
    EXPECT_EQ(reader.read_index(), 70000U);
}

TEST(SchemaReader, TellsStringsFromNumbers) {
    // Each input is a lone lead byte with no payload, so the answer has to come from that byte
    // alone.
    for (const char* hex : {"a1", "bf", "d9", "da", "db"}) {
        const auto bytes = bytes_from_hex(hex);
        EXPECT_TRUE(SchemaReader(bytes).next_is_string()) << hex;
    }
    // The empty string counts as a number here, as in the server's own check.
    for (const char* hex : {"a0", "05", "cc", "ff"}) {
        const auto bytes = bytes_from_hex(hex);
        EXPECT_FALSE(SchemaReader(bytes).next_is_string()) << hex;
    }
}

TEST(Utf8, IllFormedSequencesAreReplaced) {
    EXPECT_TRUE(is_valid_utf8("玩家A"));
    // An overlong form: two bytes spelling "/", which UTF-8 allows only as the single byte 2f.
    EXPECT_FALSE(is_valid_utf8("\xc0\xaf"));
    EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80")); // a surrogate
    EXPECT_FALSE(is_valid_utf8("ab\xe7\x8e"));   // cut short
    // The literal is split because a hex escape takes in as many hex digits as follow, and "b" is
    // one.
    EXPECT_EQ(repair_utf8("a\xff"
                          "b"),
              "a\xef\xbf\xbd"
              "b");
    // A sequence cut short gives one U+FFFD per byte, here two, not one for the whole fragment.
    EXPECT_EQ(repair_utf8("\xe7\x8e"), "\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(repair_utf8("玩家"), "玩家");
}

} // namespace
} // namespace room
