/*
 * Checks four text helpers that trim a string, flatten it to one line, count its code points and
 * cut it after a given number of them. The first two run as parameterised suites that share one
 * case type. The last two loop over a table inside the test, where non-fatal checks let one run
 * report every failing row. Inputs mix ASCII, CJK and emoji, so UTF-16 units and characters give
 * different answers.
 */
#include "settings/text_utils.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The name becomes part of the generated test name, so it must be unique within its suite and hold
// only letters, digits and underscores.
struct TrimCase {
    const char* name;
    QString input;
    QString expected;
};

// Test names show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const TrimCase& c, std::ostream* os) {
    *os << c.name;
}

class TrimmedText : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimmedText, RemovesOuterSpacesAndControlCharactersOnly) {
    EXPECT_EQ(settings::trimmed_text(GetParam().input), GetParam().expected);
}

// The control_characters literal is split because a hex escape takes every hex digit after it:
// joined, \x1b and the b of bob would read as \x1bb. An expected QString() matches an empty result
// as well as a null one, as Qt compares them equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimmedText,
    testing::Values(TrimCase{"plain", QStringLiteral("alice"), QStringLiteral("alice")},
                    TrimCase{"spaces_tabs_breaks", QStringLiteral(" \t\r\n alice \n\t"),
                             QStringLiteral("alice")},
                    TrimCase{"control_characters",
                             QStringLiteral("\x01\x1b"
                                            "bob\x7f\x0b"),
                             QStringLiteral("bob")},
                    TrimCase{"c1_control_and_nbsp", QString::fromUtf16(u"\u0085\u00a0bob\u009f"),
                             QStringLiteral("bob")},
                    TrimCase{"ideographic_space", QString::fromUtf16(u"\u3000小明\u3000"),
                             QStringLiteral("小明")},
                    TrimCase{"inner_kept", QStringLiteral("  a \t b  "), QStringLiteral("a \t b")},
                    TrimCase{"only_whitespace", QStringLiteral(" \t\n\x02 "), QString()},
                    TrimCase{"emoji_kept", QStringLiteral(" 😀 "), QStringLiteral("😀")}),
    [](const testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

class OneLineText : public testing::TestWithParam<TrimCase> {};

// Controls and separators in a row give one space, while ordinary spaces stay. So the \n\t before
// 小明 becomes one space next to the one already there, which makes the two in the expected text.
TEST_P(OneLineText, TurnsEveryBreakIntoOneSpace) {
    const QString line = settings::one_line_text(GetParam().input);
    EXPECT_EQ(line, GetParam().expected);
    // U+2028 and U+2029 are not in the control category, so only the comparison above covers them.
    for (const QChar ch : line) {
        EXPECT_NE(ch.category(), QChar::Other_Control) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneLineText,
    testing::Values(TrimCase{"plain", QStringLiteral("周末局"), QStringLiteral("周末局")},
                    TrimCase{"line_breaks", QStringLiteral("a\nb\r\nc"), QStringLiteral("a b c")},
                    TrimCase{"many_breaks_are_one_space", QStringLiteral("a\n\n\n\t\tb"),
                             QStringLiteral("a b")},
                    TrimCase{"tab_and_controls", QStringLiteral("a\tb\x01\x1b[31mc"),
                             QStringLiteral("a b [31mc")},
                    TrimCase{"unicode_separators", QString::fromUtf16(u"a\u2028b\u2029c\u0085d"),
                             QStringLiteral("a b c d")},
                    TrimCase{"outer_breaks_become_spaces", QStringLiteral("\n\t 小明 \r\n"),
                             QStringLiteral("  小明  ")},
                    TrimCase{"spaces_kept", QStringLiteral("a  b"), QStringLiteral("a  b")},
                    TrimCase{"only_breaks", QStringLiteral("\n\r\t"), QStringLiteral(" ")},
                    TrimCase{"emoji_kept", QStringLiteral("😀\n😺"), QStringLiteral("😀 😺")}),
    [](const testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

TEST(CodePointLength, CountsCharactersNotUtf16Units) {
    // The mixed row counts 1 + 1 + 3 + 1 = 6, though it takes 8 UTF-16 units.
    const struct {
        QString text;
        qsizetype expected;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 3},
        {QStringLiteral("小明同学"), 4},
        {QStringLiteral("😀"), 1},
        {QStringLiteral("猫😺cat🐱"), 6},
        {QStringLiteral("𠀀𠀁"), 2}, // outside the basic plane, like emoji
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::code_point_length(c.text), c.expected) << c.text.toStdString();
    }
    EXPECT_EQ(QStringLiteral("😀").length(), 2) << "the reason code points are counted";
}

// Cutting a😀b to 2 must keep three UTF-16 units, since a cut after two would split the emoji's
// surrogate pair. A count past the end returns the whole text.
TEST(FirstCodePoints, CutsAfterWholeCharacters) {
    const struct {
        QString text;
        qsizetype count;
        QString expected;
    } cases[] = {
        {QString(), 3, QString()},
        {QStringLiteral("abc"), 5, QStringLiteral("abc")},
        {QStringLiteral("abcdef"), 2, QStringLiteral("ab")},
        {QStringLiteral("小明同学"), 3, QStringLiteral("小明同")},
        {QStringLiteral("😀😺🐱"), 2, QStringLiteral("😀😺")},
        {QStringLiteral("a😀b"), 2, QStringLiteral("a😀")},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const auto& c : cases) {
        const QString cut = settings::first_code_points(c.text, c.count);
        EXPECT_EQ(cut, c.expected) << c.text.toStdString() << " / " << c.count;
        // At most, not exactly: abc cut to 5 still has only 3.
        EXPECT_LE(settings::code_point_length(cut), c.count);
    }
}

} // namespace
