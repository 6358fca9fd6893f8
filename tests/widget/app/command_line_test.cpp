/*
 * Feeds argument lists to the command line reader and checks the request it returns, the exit code
 * and the text to print. One parameterised test runs over a table of cases, each with a readable
 * name that also becomes part of the test's name. Starting prints nothing, while help, version and
 * refusal each print text that ends with a newline.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Request = app::CommandLine::Request;

constexpr auto VERSION = "1.2.3 (git 0abc123)";

// One row of the table. text_holds is not looked at when the request is start, since the text must
// then be empty.
struct Case {
    const char* name;
    QStringList arguments; // after the program's name
    Request request;
    int exit_code;
    QString text_holds; // a piece of the printed text
};

// GoogleTest finds this overload through the type's namespace and shows the case name in messages
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class CommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, AnswersAsAPlayerExpects) {
    const Case& c = GetParam();
    // The program's path goes first, as in argv, so the reader has to skip it and must not take it
    // for a positional argument.
    const app::CommandLine line =
        app::CommandLine::read(QStringList{QStringLiteral("/usr/bin/hidden-figures")} + c.arguments,
                               QString::fromLatin1(VERSION));
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.exit_code(), c.exit_code);
    if (c.request == Request::start) {
        EXPECT_TRUE(line.text.isEmpty());
    } else {
        // A substring is enough, so wording around it may change without breaking the case.
        EXPECT_TRUE(line.text.contains(c.text_holds)) << line.text.toStdString();
        // Without the final newline a shell prompt would continue on the same line.
        EXPECT_TRUE(line.text.endsWith(QLatin1Char('\n')));
    }
}

// The usage line, shared by the three cases that expect the general help text.
const QString USAGE = QStringLiteral("用法：hidden-figures [选项]");

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    testing::Values(Case{"Nothing", {}, Request::start, 0, {}},
                    Case{"LongHelp", {QStringLiteral("--help")}, Request::show_help, 0, USAGE},
                    Case{"ShortHelp", {QStringLiteral("-h")}, Request::show_help, 0, USAGE},
                    Case{"HelpNamesVersion",
                         {QStringLiteral("--help")},
                         Request::show_help,
                         0,
                         QStringLiteral("-v, --version  显示版本并退出")},
                    // Help wins over anything else, so that it always helps.
                    Case{"HelpBesideUnknown",
                         {QStringLiteral("--fullscreen"), QStringLiteral("--help")},
                         Request::show_help,
                         0,
                         USAGE},
                    Case{"LongVersion",
                         {QStringLiteral("--version")},
                         Request::show_version,
                         0,
                         QStringLiteral("hidden-figures 1.2.3 (git 0abc123)\n")},
                    Case{"ShortVersion",
                         {QStringLiteral("-v")},
                         Request::show_version,
                         0,
                         QStringLiteral("hidden-figures 1.2.3 (git 0abc123)\n")},
                    Case{"UnknownLong",
                         {QStringLiteral("--server=wss://game.example")},
                         Request::refuse,
                         2,
                         QStringLiteral("未知选项：--server")},
                    // Qt's own options are gone by the time this is read, so a
                    // one-dash word left over is refused as a whole.
                    Case{"UnknownOneDashWord",
                         {QStringLiteral("-fullscreen")},
                         Request::refuse,
                         2,
                         QStringLiteral("未知选项：--fullscreen")},
                    Case{"Positional",
                         {QStringLiteral("wss://game.example")},
                         Request::refuse,
                         2,
                         QStringLiteral("不接受参数：wss://game.example")},
                    Case{"RefusalPointsToHelp",
                         {QStringLiteral("--x")},
                         Request::refuse,
                         2,
                         QStringLiteral("hidden-figures --help")}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
