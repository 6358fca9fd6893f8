// The bound on nesting found before the TOML parser runs: texts that nest
// deeply in each way TOML allows are caught, dots that nest nothing (inside
// strings, comments and numbers) are not counted, and no string form can hide
// a deep key from the count. Each text is also handed to ConfigStore, which
// must refuse exactly the texts the bound refuses, without crashing.
#include "settings/config_limits.h"
#include "settings/config_store.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace settings {
namespace {

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A dotted key of `parts` parts with the value 1.
std::string dotted_key(int parts) {
    return "k" + repeated(".k", parts - 1) + " = 1\n";
}

// Tables [t0] to [t<count - 1>], one key each.
std::string sibling_tables(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "[t" + std::to_string(i) + "]\nk = " + std::to_string(i) + "\n";
    }
    return text;
}

constexpr int DEEP = 200;

struct NestingCase {
    const char* name;
    std::string text;
    bool admitted;
};

[[maybe_unused]] void PrintTo(const NestingCase& c, std::ostream* os) {
    *os << c.name;
}

class NestingTest : public testing::TestWithParam<NestingCase> {};

TEST_P(NestingTest, IsAdmittedOnlyWhenShallow) {
    const NestingCase& c = GetParam();
    EXPECT_EQ(ConfigLimits::admits(c.text), c.admitted)
        << "bound " << ConfigLimits::nesting_bound(c.text);
    ConfigStore store;
    const ConfigError loaded = store.load_from_string(QString::fromStdString(c.text));
    if (c.admitted) {
        EXPECT_EQ(loaded, ConfigError::none);
    } else {
        EXPECT_EQ(loaded, ConfigError::parse_error);
        EXPECT_TRUE(store.is_empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NestingTest,
    testing::Values(
        NestingCase{"OwnSettingsFile", "[settings]\nplayer_nickname = \"小明\"\n", true},
        NestingCase{"KeyAtTheLimit", dotted_key(ConfigLimits::MAX_NESTING), true},
        NestingCase{"KeyPastTheLimit", dotted_key(ConfigLimits::MAX_NESTING + 1), false},
        NestingCase{"KeyUnderAHeader", "[a]\n" + dotted_key(ConfigLimits::MAX_NESTING), false},
        NestingCase{"SpacedDottedKey", "k" + repeated(" . k", DEEP) + " = 1\n", false},
        NestingCase{"DeepHeader", "[h" + repeated(".h", DEEP) + "]\n", false},
        NestingCase{"DeepArrayOfTablesHeader", "[[h" + repeated(".h", DEEP) + "]]\n", false},
        NestingCase{"NestedArrays", "a = " + repeated("[", DEEP) + repeated("]", DEEP) + "\n",
                    false},
        NestingCase{"NestedInlineTables",
                    "a = " + repeated("{ b = ", DEEP) + "1" + repeated(" }", DEEP) + "\n", false},
        NestingCase{"DottedKeyInsideAnInlineTable", "a = { " + dotted_key(DEEP) + " }\n", false},
        NestingCase{"DeepKeyOnTheLineAfterAnArray", "a = [1, 2]\n" + dotted_key(DEEP), false},
        NestingCase{"QuotedKeyWithDots", "\"k" + repeated(".k", DEEP) + "\" = 1\n", true},
        NestingCase{"TextWithDots", "a = \"" + repeated(".", DEEP) + "\"\n", true},
        NestingCase{"LiteralTextWithDots", "a = '" + repeated(".", DEEP) + "'\n", true},
        NestingCase{"CommentWithDots", "# " + repeated("a.", DEEP) + "\n", true},
        NestingCase{"ManyReals", "a = [" + repeated("1.5, ", DEEP) + "2.5]\n", true},
        NestingCase{"ManySiblingArrays", "a = [" + repeated("[1], ", DEEP) + "[2]]\n", true},
        NestingCase{"ManySiblingTables", sibling_tables(DEEP), true},
        // Up to two quotes of its own may stand before a multi-line string's
        // closing quotes: the whole run ends it, so the key after counts.
        NestingCase{"KeyAfterAMultiLineTextEndingInQuotes",
                    "a = \"\"\"x\"\"\"\"\n" + dotted_key(DEEP) + "b = \"y\"\n", false},
        NestingCase{"KeyAfterAMultiLineLiteralEndingInQuotes",
                    "a = '''x'''''\n" + dotted_key(DEEP) + "b = 'y'\n", false},
        // The rest of the inline table follows the text on its line.
        NestingCase{"KeyAfterAnEscapedQuote",
                    "a = { b = \"x\\\"y\", c" + repeated(".c", DEEP) + " = 1 }\n", false},
        NestingCase{"KeyAfterAnEscapedBackslash",
                    "a = { b = \"x\\\\\", c" + repeated(".c", DEEP) + " = 1 }\n", false},
        NestingCase{"KeyAfterALiteralEndingInABackslash",
                    "a = { b = 'x\\', c" + repeated(".c", DEEP) + " = 1 }\n", false},
        // A one-line string never runs past its line, as the parser has it.
        NestingCase{"KeyAfterAnUnclosedText", "a = \"x\n" + dotted_key(DEEP) + "b = \"\"\n",
                    false}),
    [](const testing::TestParamInfo<NestingCase>& info) { return std::string(info.param.name); });

TEST(ConfigLimits, ATextPastTheSizeLimitIsRefusedWhateverItHolds) {
    const std::string padding = "# " + std::string(ConfigLimits::MAX_FILE_BYTES, 'x') + "\n";
    const std::string text = "[settings]\nplayer_nickname = \"小明\"\n" + padding;
    EXPECT_FALSE(ConfigLimits::admits(text));
    EXPECT_TRUE(ConfigLimits::admits(text.substr(0, ConfigLimits::MAX_FILE_BYTES - 2) + "\n"));
}

TEST(ConfigLimits, TheCountStopsSoonAfterTheLimit) {
    const std::string text = dotted_key(50'000);
    EXPECT_EQ(ConfigLimits::nesting_bound(text, 10), 11);
    EXPECT_EQ(ConfigLimits::nesting_bound(dotted_key(7), 10), 7);
}

} // namespace
} // namespace settings
