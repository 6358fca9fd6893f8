// The close code the room acts on, from what QWebSocket reports: a code Qt
// refused and replaced by 1002 counts as a service restart, a real 1002 (with
// the server's own reason) stays a protocol error, every other code is kept.
#include "room/colyseus/received_close_code.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace room {
namespace {

struct CloseCase {
    const char* name;
    int qt_code;
    QString qt_reason;
    int acted_on;
};

[[maybe_unused]] void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceivedCloseCodeTest : public testing::TestWithParam<CloseCase> {};

TEST_P(ReceivedCloseCodeTest, IsTheCodeToActOn) {
    EXPECT_EQ(ReceivedCloseCode::from(GetParam().qt_code, GetParam().qt_reason),
              GetParam().acted_on);
}

const QString QT_REFUSED = QStringLiteral("Invalid close code 1002 detected.");

INSTANTIATE_TEST_SUITE_P(
    Closes, ReceivedCloseCodeTest,
    testing::Values(CloseCase{"CodeQtRefused", 1002, QT_REFUSED, 1012},
                    CloseCase{"RealProtocolError", 1002, QString(), 1002},
                    CloseCase{"RealProtocolErrorWithReason", 1002,
                              QStringLiteral("unexpected frame"), 1002},
                    CloseCase{"NormalClose", 1000, QString(), 1000},
                    CloseCase{"GoingAway", 1001, QT_REFUSED, 1001},
                    CloseCase{"GameCode", 4010, QStringLiteral("restarting"), 4010}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace room
