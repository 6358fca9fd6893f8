// Log lines carry text from servers and other players: what reaches the
// terminal must be text and nothing a terminal acts on, and a line stays a
// line of sane length.
#include "platform/log_line.h"

#include "platform/stdout_log.h"
#include "recording_log.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace platform {
namespace {

// One input and the exact text expected for it under the default length limit, which none of these
// short lines reaches.
struct SafeLineCase {
    const char* name;
    QString line;
    // Escapes are spelled with a doubled backslash: the result holds a visible backslash and
    // letters, not the control character.
    QString shown;
};

// Gives GoogleTest a readable name for a failing case in place of the struct's bytes; maybe_unused
// avoids a warning where no printer is instantiated.
[[maybe_unused]] void PrintTo(const SafeLineCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminalSafeLine : public testing::TestWithParam<SafeLineCase> {};

TEST_P(TerminalSafeLine, ShowsControlsAsEscapes) {
    // ESC turns into the four characters \x1b and a line feed into the two characters \n. A
    // backslash already in the text stays single, as in a\b, so the result is for reading and
    // cannot be turned back into the input.
    EXPECT_EQ(terminal_safe_line(GetParam().line), GetParam().shown);
}

// Some inputs are built in an unusual way for a reason. The NUL case passes the length 6 because
// the conversion would otherwise stop at the NUL. The 0x9b case is joined from two parts because a
// hex escape in a literal would swallow the following 2. The lone surrogate is half of a pair
// followed by a plain x, so it stands for no character and is escaped.
INSTANTIATE_TEST_SUITE_P(
    Lines, TerminalSafeLine,
    testing::Values(
        SafeLineCase{"PlainChineseAndEmojiStay", QStringLiteral("[宣誓] #12 跟呼 😀 a\\b"),
                     QStringLiteral("[宣誓] #12 跟呼 😀 a\\b")},
        SafeLineCase{"Colour", QStringLiteral("\x1b[31mred\x1b[0m"),
                     QStringLiteral("\\x1b[31mred\\x1b[0m")},
        SafeLineCase{"WindowTitle", QStringLiteral("\x1b]0;pwned\x07"),
                     QStringLiteral("\\x1b]0;pwned\\x07")},
        SafeLineCase{"ForgedLine", QStringLiteral("bad\n[Room] forged\r"),
                     QStringLiteral("bad\\n[Room] forged\\r")},
        SafeLineCase{"TabNulAndDelete", QString::fromUtf16(u"a\tb\0c\x7f", 6),
                     QStringLiteral("a\\tb\\x00c\\x7f")},
        SafeLineCase{"EightBitControlSequenceIntroducer", QString(QChar(0x9b)) + "2J",
                     QStringLiteral("\\x9b2J")},
        SafeLineCase{"LineAndParagraphSeparators", QString::fromUtf16(u"a\u2028b\u2029"),
                     QStringLiteral("a\\u2028b\\u2029")},
        SafeLineCase{"ReorderingMarks", QString::fromUtf16(u"\u202egnp.exe\u2066x\u2069\u200f"),
                     QStringLiteral("\\u202egnp.exe\\u2066x\\u2069\\u200f")},
        SafeLineCase{"LoneSurrogate", QString(QChar(0xd83d)) + "x", QStringLiteral("\\ud83dx")}),
    [](const testing::TestParamInfo<SafeLineCase>& info) { return std::string(info.param.name); });

struct CutCase {
    const char* name;
    QString line;
    // Limits the shown text after escaping; the ellipsis and the count that follow a cut come on
    // top of it.
    qsizetype max_chars;
    QString shown;
};

[[maybe_unused]] void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class LongLine : public testing::TestWithParam<CutCase> {};

// The limit and the count measure different things. With "ab" and ESC at a limit of 4, the two
// letters take 2 and the escape needs 4 more, so it is dropped whole, and the count says 1 because
// one input character is missing.
TEST_P(LongLine, IsCutWithACountOfWhatWasLeftOut) {
    EXPECT_EQ(terminal_safe_line(GetParam().line, GetParam().max_chars), GetParam().shown);
}

// Both sides of the limit are covered: five letters at 5 and a lone escape at 4 fit exactly and
// get no suffix, while a sixth letter brings one. Four emoji are eight UTF-16 units but count as
// four.
INSTANTIATE_TEST_SUITE_P(
    Lines, LongLine,
    testing::Values(CutCase{"FitsExactly", QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
                    CutCase{"OneTooMany", QStringLiteral("abcdef"), 5,
                            QStringLiteral("abcde… (1 more characters)")},
                    // Characters, not UTF-16 units: an emoji is one, and never halved.
                    CutCase{"CountsCodePoints", QStringLiteral("😀😀😀😀"), 3,
                            QStringLiteral("😀😀😀… (1 more characters)")},
                    // An escape is never split: it goes whole or not at all.
                    CutCase{"KeepsEscapesWhole", QStringLiteral("ab\x1b"), 4,
                            QStringLiteral("ab… (1 more characters)")},
                    CutCase{"EscapesCountTheirLength", QStringLiteral("\x1b"), 4,
                            QStringLiteral("\\x1b")}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(LogLine, TheDefaultCutKeepsAThousandCharacters) {
    // The text before the ellipsis follows the constant, but 4000 is written out: 5000 - 1000.
    // Changing MAX_LOG_LINE_CHARS means changing this number too.
    const QString line = QString(5000, QChar(u'好'));
    EXPECT_EQ(terminal_safe_line(line), QString(MAX_LOG_LINE_CHARS, QChar(u'好')) +
                                            QStringLiteral("… (4000 more characters)"));
}

TEST(LogLine, HandsTheInstalledSinkTheSafeLine) {
    // Creating the recorder installs it as the sink, with no further call.
    test_support::RecordingLog log;
    log_line(QStringLiteral("[Room] \x1b]0;pwned\x07\n[Room] forged"));
    // The sink receives text that is already escaped, and the line feed in the message does not
    // make a second entry.
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("[Room] \\x1b]0;pwned\\x07\\n[Room] forged")});
}

TEST(LogLine, AnInstallationPutsBackTheSinkItReplaced) {
    test_support::RecordingLog outer;
    {
        // The inner recorder takes over only for this block; leaving it must bring the outer one
        // back, so installations have to nest.
        test_support::RecordingLog inner;
        log_line(QStringLiteral("inner"));
        EXPECT_EQ(inner.lines, QStringList{QStringLiteral("inner")});
    }
    log_line(QStringLiteral("outer"));
    // The exact list also shows that "inner" never reached the outer recorder.
    EXPECT_EQ(outer.lines, QStringList{QStringLiteral("outer")});
}

TEST(StdoutLog, WritesTheLineInUtf8AndOneLineBreak) {
    StdoutLog sink;
    // The capture must start before the write, and GetCapturedStdout ends it. The sink is called
    // directly here, without going through log_line.
    testing::internal::CaptureStdout();
    sink.write_line(QStringLiteral("[设置] 已保存"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[设置] 已保存\n");
}

} // namespace
} // namespace platform
