// The way back from a lost connection on a clock stepped by hand: when each
// attempt comes, which failures end the loop and with what, and what the
// player sent meanwhile.
#include "room/colyseus/reconnection_loop.h"

#include <QUrlQuery>

#include <gmock/gmock.h>

#include <cstdint>
#include <ostream>
#include <variant>

namespace room {
namespace {

using Attempt = ReconnectionLoop::Attempt;
using testing::ElementsAre;

// A failure with no answer from the server: worth trying again.
const RoomError UNREACHABLE = make_error(ErrorCode::ServerUnreachable, QStringLiteral("refused"));

// Sets only the three limits the tests vary. Any other field keeps its default, so the 100, 200,
// 400 and 800 ms waits expected below are not configured here.
ReconnectPolicy policy_with(int max_attempts, int give_up_after_ms, int max_queued = 10) {
    ReconnectPolicy policy;
    policy.max_attempts = max_attempts;
    policy.give_up_after_ms = give_up_after_ms;
    policy.max_queued_messages = max_queued;
    return policy;
}

// The attempt a step gave, or {0, 0} when it ended the loop.
Attempt attempt_of(const ReconnectionLoop::Next& next) {
    // get_if gives null for the other alternative, where std::get would throw. Attempts count from
    // 1, so number 0 cannot pass for a real one.
    const auto* attempt = std::get_if<Attempt>(&next);
    return attempt != nullptr ? *attempt : Attempt{};
}

// Matches the whole variant: a step that ended the loop is a plain mismatch, not an exception.
// With the empty description, gMock words the failure from the matcher's name and parameters.
MATCHER_P2(IsAttempt, number, delay_ms, "") {
    const auto* attempt = std::get_if<Attempt>(&arg);
    return attempt != nullptr && attempt->number == number && attempt->delay_ms == delay_ms;
}

// Compares the server's number and the detail but not the ErrorCode, so a test that cares about
// the code has to check it separately.
MATCHER_P2(Ends, server_code, detail, "") {
    const auto* end = std::get_if<RoomError>(&arg);
    return end != nullptr && end->server_code == server_code && end->detail == detail;
}

// Failures come at 1500, 2000, 2500 and 3000, only 2000 ms after the loss at most. That is far
// inside the 60 s limit, so it is the count of 4 that ends the loop.
TEST(ReconnectionLoop, BacksOffAttemptByAttemptAndGivesUpAfterTheLast) {
    ReconnectionLoop loop(policy_with(4, 60'000));
    std::int64_t now = 1000;
    EXPECT_THAT(loop.begin(now), IsAttempt(1, 100));
    EXPECT_TRUE(loop.is_running());
    std::vector<int> delays;
    for (int failures = 0; failures < 3; ++failures) {
        now += 500;
        const Attempt next = attempt_of(loop.attempt_failed(UNREACHABLE, now));
        // begin already gave attempt 1, so the first failure must give attempt 2. The assertion
        // stops the test if the loop ended early and attempt_of returned its zeros.
        ASSERT_EQ(next.number, failures + 2);
        // The accessors must describe the same attempt as the step just returned.
        EXPECT_EQ(loop.attempt(), next.number);
        EXPECT_EQ(loop.delay_ms(), next.delay_ms);
        delays.push_back(next.delay_ms);
    }
    EXPECT_THAT(delays, ElementsAre(200, 400, 800));
    // Attempt 4 was the last one allowed, so its failure returns an error instead of a fifth
    // attempt.
    const ReconnectionLoop::Next end = loop.attempt_failed(UNREACHABLE, now + 500);
    EXPECT_THAT(end, Ends(4003, QStringLiteral("gave up reconnecting after 4 attempts")));
    EXPECT_EQ(std::get<RoomError>(end).code, ErrorCode::ConnectionClosed);
    EXPECT_FALSE(loop.is_running());
}

TEST(ReconnectionLoop, NoAttemptStartsLaterThanTheGiveUpTimeAfterTheLoss) {
    // Lost at 5000; the second attempt waits 200 ms and may start at 6000 at the latest.
    const struct {
        std::int64_t failed_at;
        // True when the failure still leaves room for attempt 2. At 5800 the wait ends at 6000,
        // exactly on the limit, which is allowed; at 5801 it would end at 6001, so the loop gives
        // up at once without waiting.
        bool another;
    } cases[] = {{5000, true}, {5800, true}, {5801, false}, {9000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failed_at);
        // Each case needs its own loop, since a failure moves it on. With 15 attempts allowed,
        // only the time can end it here.
        ReconnectionLoop loop(policy_with(15, 1000));
        ASSERT_THAT(loop.begin(5000), IsAttempt(1, 100));
        const ReconnectionLoop::Next next = loop.attempt_failed(UNREACHABLE, c.failed_at);
        if (c.another) {
            EXPECT_THAT(next, IsAttempt(2, 200));
        } else {
            // The detail counts the attempts made, here 1, not the 15 the policy allows.
            EXPECT_THAT(next, Ends(4003, QStringLiteral("gave up reconnecting after 1 attempts")));
        }
    }
}

// begin can itself return the end, so its caller has to look at the result before waiting for an
// attempt.
TEST(ReconnectionLoop, APolicyWithoutAttemptsEndsAtTheLoss) {
    ReconnectionLoop loop(policy_with(0, 60'000));
    EXPECT_THAT(loop.begin(0), Ends(4003, QStringLiteral("gave up reconnecting after 0 attempts")));
    EXPECT_FALSE(loop.is_running());
}

// One failure handed to a running loop, and whether it must end the loop or lead to attempt 2.
struct FailureCase {
    const char* name;
    RoomError error;
    bool ends;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
[[maybe_unused]] void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ReconnectionFailure : public testing::TestWithParam<FailureCase> {};

// A server that answered and refused the seat, or one we no longer trust,
// ends the loop with its own error; anything else is tried again.
TEST_P(ReconnectionFailure, EndsTheLoopOnlyWhenTryingAgainCannotHelp) {
    const FailureCase& c = GetParam();
    ReconnectionLoop loop(policy_with(15, 60'000));
    // Queued before begin on purpose: the retry branch expects the message to be there still after
    // both the start and the failure.
    loop.queue({QStringLiteral("move"), {}});
    ASSERT_THAT(loop.begin(0), IsAttempt(1, 100));
    // 10 ms after the loss and with 14 attempts left, neither limit can end the loop, so an end
    // can only come from the kind of failure.
    const ReconnectionLoop::Next next = loop.attempt_failed(c.error, 10);
    if (c.ends) {
        ASSERT_TRUE(std::holds_alternative<RoomError>(next));
        // The end must carry the failure's own code and number, such as JoinRefused with 524, and
        // not the 4003 of giving up.
        EXPECT_EQ(std::get<RoomError>(next).code, c.error.code);
        EXPECT_EQ(std::get<RoomError>(next).server_code, c.error.server_code);
        EXPECT_FALSE(loop.is_running());
        // Ending on a failure also empties the queue, while the retry branch below keeps it for
        // the next attempt.
        EXPECT_EQ(loop.queued_count(), 0);
    } else {
        EXPECT_THAT(next, IsAttempt(2, 200));
        EXPECT_EQ(loop.queued_count(), 1);
    }
}

// A server_code of 0 stands for a failure that came without a number from the server.
RoomError error(ErrorCode code, int server_code = 0) {
    return make_error(code, QStringLiteral("detail"), server_code);
}

// The ErrorCode alone does not decide: JoinRefused ends the loop with 524 but not with 4010, and
// ConnectionClosed ends it with 4003 or 4321 but not with 1006, 1012 or 4010. The names become
// part of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReconnectionFailure,
    testing::Values(FailureCase{"certificate", error(ErrorCode::CertificateRejected), true},
                    FailureCase{"other_types", error(ErrorCode::StateTypesMismatch), true},
                    FailureCase{"serializer", error(ErrorCode::UnknownSerializer), true},
                    FailureCase{"seat_expired", error(ErrorCode::JoinRefused, 524), true},
                    FailureCase{"reconnect_refused", error(ErrorCode::ConnectionClosed, 4003),
                                true},
                    FailureCase{"kicked", error(ErrorCode::ConnectionClosed, 4321), true},
                    FailureCase{"try_again_close", error(ErrorCode::ConnectionClosed, 4010), false},
                    FailureCase{"try_again_error", error(ErrorCode::JoinRefused, 4010), false},
                    FailureCase{"dropped", error(ErrorCode::ConnectionClosed, 1006), false},
                    FailureCase{"restart", error(ErrorCode::ConnectionClosed, 1012), false},
                    FailureCase{"http_busy", error(ErrorCode::HttpStatus, 503), false},
                    FailureCase{"timeout", error(ErrorCode::JoinTimeout), false},
                    FailureCase{"unreachable", error(ErrorCode::ServerUnreachable), false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(ReconnectionLoop, KeepsTheLatestMessagesAndHandsThemOverOldestFirst) {
    ReconnectionLoop loop(policy_with(15, 60'000, 3));
    ASSERT_THAT(loop.begin(0), IsAttempt(1, 100));
    for (int i = 0; i < 5; ++i) {
        // The number goes into both type and payload, so a message paired with another's payload
        // would show.
        loop.queue({QStringLiteral("m%1").arg(i), {{QStringLiteral("n"), i}}});
    }
    // With room for 3, queuing m3 pushes out m0 and m4 pushes out m1.
    EXPECT_EQ(loop.queued_count(), 3);
    QStringList types;
    QVariantList values;
    for (const ReconnectionLoop::Message& message : loop.finish()) {
        types.append(message.type);
        values.append(message.payload.value(QStringLiteral("n")));
    }
    EXPECT_THAT(types, ElementsAre("m2", "m3", "m4"));
    EXPECT_THAT(values, ElementsAre(2, 3, 4));
    // finish also stops the loop and empties the queue, so a second call hands over nothing and no
    // message can be sent twice.
    EXPECT_FALSE(loop.is_running());
    EXPECT_EQ(loop.queued_count(), 0);
    EXPECT_TRUE(loop.finish().empty());
}

// A limit of 0 means no queue at all, not one without a limit: even the newest message is dropped.
TEST(ReconnectionLoop, AQueueOfNoneKeepsNothing) {
    ReconnectionLoop loop(policy_with(15, 60'000, 0));
    loop.queue({QStringLiteral("move"), {}});
    EXPECT_EQ(loop.queued_count(), 0);
}

TEST(ReconnectionLoop, ANewLossCountsAttemptsAndTimeAnew) {
    ReconnectionLoop loop(policy_with(15, 1000));
    ASSERT_THAT(loop.begin(0), IsAttempt(1, 100));
    ASSERT_THAT(loop.attempt_failed(UNREACHABLE, 300), IsAttempt(2, 200));
    loop.queue({QStringLiteral("move"), {}});
    // stop ends the loop without an error to report and throws the queued messages away, unlike
    // finish, which hands them over.
    loop.stop();
    EXPECT_FALSE(loop.is_running());
    EXPECT_EQ(loop.queued_count(), 0);
    // Long after the first loss: the give-up time counts from this one.
    ASSERT_THAT(loop.begin(50'000), IsAttempt(1, 100));
    // The second attempt would start at 50700, 700 ms after this loss and inside the 1000 ms
    // limit. Counted from the first loss at 0, it would be far too late and the loop would end.
    EXPECT_THAT(loop.attempt_failed(UNREACHABLE, 50'500), IsAttempt(2, 200));
}

TEST(ReconnectionLoop, AnAttemptGoesToTheSameSeatWithTheLatestTokenAndNoHandshake) {
    // This address already carries a token and skipHandshake, as after an earlier reconnection, so
    // both have to be replaced rather than added.
    const QUrl joined(
        QStringLiteral("wss://127.0.0.1:2567/prefix/proc/"
                       "room1?sessionId=sess1&reconnectionToken=old&skipHandshake=1"));
    const QUrl url = ReconnectionLoop::attempt_url(joined, QStringLiteral("tok-2_B"));
    EXPECT_EQ(url.scheme(), "wss");
    EXPECT_EQ(url.port(), 2567);
    EXPECT_EQ(url.path(), "/prefix/proc/room1");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("sessionId")), "sess1");
    // queryItemValue would return only the first match. Asking for all values shows an old token
    // or a second skipHandshake left beside the new one.
    EXPECT_THAT(query.allQueryItemValues(QStringLiteral("reconnectionToken")),
                ElementsAre("tok-2_B"));
    EXPECT_THAT(query.allQueryItemValues(QStringLiteral("skipHandshake")), ElementsAre("1"));
}

} // namespace
} // namespace room
