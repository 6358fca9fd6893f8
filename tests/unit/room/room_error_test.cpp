#include "room/error/room_error.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace room {
namespace {

std::vector<ErrorCode> every_code() {
    std::vector<ErrorCode> codes;
    for (int value = 0; value <= static_cast<int>(LAST_ERROR_CODE); ++value) {
        codes.push_back(static_cast<ErrorCode>(value));
    }
    return codes;
}

// The server codes a player can meet: matchmaking, close codes, and a few
// around and outside those ranges.
std::vector<int> server_codes() {
    std::vector<int> codes{0, 200, 404, 500, 503, 1000, 1006, 4217, 4321, 99999, -1};
    for (int code = 520; code <= 526; ++code) {
        codes.push_back(code);
    }
    for (int code = 4000; code <= 4010; ++code) {
        codes.push_back(code);
    }
    for (int code = 4210; code <= 4216; ++code) {
        codes.push_back(code);
    }
    return codes;
}

bool holds_latin_letters(const QString& text) {
    static const QRegularExpression LATIN(QStringLiteral("[A-Za-z]"));
    return text.contains(LATIN);
}

// Whatever the code, the server's number and the detail, the player reads a
// short Chinese sentence: never the detail, never a word of English.
TEST(PlayerSentence, IsChineseAndNeverHoldsTheDetail) {
    const QString detail = QStringLiteral("Connection refused by host");
    for (const ErrorCode code : every_code()) {
        for (const int server_code : server_codes()) {
            RoomError error{code, server_code, 7, detail};
            const QString sentence = player_sentence(error);
            EXPECT_FALSE(sentence.isEmpty()) << code_name(code);
            EXPECT_FALSE(holds_latin_letters(sentence))
                << code_name(code) << " " << server_code << ": " << sentence.toStdString();
            EXPECT_FALSE(sentence.contains(QStringLiteral("refused"))) << code_name(code);
        }
    }
}

TEST(PlayerSentence, EveryCodeHasItsOwnSentence) {
    QSet<QString> sentences;
    for (const ErrorCode code : every_code()) {
        sentences.insert(player_sentence(RoomError{code, 0, {}, {}}));
    }
    EXPECT_EQ(static_cast<std::size_t>(sentences.size()), every_code().size());
}

// 0.17 servers number the matchmaking errors 520-526, older ones 4210-4216:
// the same error reads the same, and each of the seven reads differently.
TEST(PlayerSentence, MatchmakingCodesOfBothServerGenerations) {
    QSet<QString> sentences;
    for (int index = 0; index < 7; ++index) {
        const QString current =
            player_sentence(make_error(ErrorCode::Matchmaking, {}, 520 + index));
        const QString older = player_sentence(make_error(ErrorCode::Matchmaking, {}, 4210 + index));
        EXPECT_EQ(current, older) << index;
        sentences.insert(current);
    }
    EXPECT_EQ(sentences.size(), 7);
    // A code of the room's own keeps its number in the sentence.
    EXPECT_TRUE(player_sentence(make_error(ErrorCode::Matchmaking, {}, 4217))
                    .contains(QStringLiteral("4217")));
    // An expired seat reads alike whether the matchmaker or the room said it.
    EXPECT_EQ(player_sentence(make_error(ErrorCode::JoinRefused, {}, 524)),
              player_sentence(make_error(ErrorCode::Matchmaking, {}, 524)));
}

// 503 says "not now": a server that is stopping (no body) or whose shared
// room registry is out of reach ({code, error}) reads the same, and unlike
// any other refusal, since the player may simply try again.
TEST(PlayerSentence, UnavailableMatchmakingSaysTryAgainLater) {
    const QString with_body = player_sentence(make_error(ErrorCode::Matchmaking, {}, 503));
    const QString without_body = player_sentence(make_error(ErrorCode::HttpStatus, {}, 503));
    EXPECT_EQ(with_body, without_body);
    EXPECT_TRUE(with_body.contains(QStringLiteral("稍后再试"))) << with_body.toStdString();
    EXPECT_FALSE(with_body.contains(QStringLiteral("503")));
    for (const int code : {500, 502, 520, 523, 526}) {
        EXPECT_NE(player_sentence(make_error(ErrorCode::Matchmaking, {}, code)), with_body) << code;
    }
}

// A server that restarts (1012) or is busy (1013) is said so in words, not
// by its number.
TEST(PlayerSentence, StandardCloseCodesForComingBackLater) {
    const QString restart = player_sentence(make_error(ErrorCode::ConnectionClosed, {}, 1012));
    const QString busy = player_sentence(make_error(ErrorCode::ConnectionClosed, {}, 1013));
    EXPECT_EQ(restart, QStringLiteral("服务器正在重启，请稍后重试"));
    EXPECT_EQ(busy, QStringLiteral("服务器繁忙，请稍后再试"));
    EXPECT_NE(player_sentence(make_error(ErrorCode::ConnectionClosed, {}, 1011)), busy);
}

TEST(PlayerSentence, CloseCodesOfTheRoomFramework) {
    QSet<QString> named;
    for (const int code : {4000, 4001, 4002, 4003, 4010}) {
        named.insert(player_sentence(make_error(ErrorCode::ConnectionClosed, {}, code)));
    }
    EXPECT_EQ(named.size(), 5);
    const QString generic = player_sentence(make_error(ErrorCode::ConnectionClosed, {}, 4321));
    EXPECT_FALSE(named.contains(generic));
    EXPECT_TRUE(generic.contains(QStringLiteral("4321")));
    // Unnamed codes inside the framework's range still say which one.
    for (int code = 4004; code <= 4009; ++code) {
        EXPECT_TRUE(player_sentence(make_error(ErrorCode::ConnectionClosed, {}, code))
                        .contains(QString::number(code)))
            << code;
    }
}

TEST(LogText, NamesTheCodeTheServersNumberTheOffsetAndTheDetail) {
    const QString text =
        log_text(RoomError{ErrorCode::Truncated, 524, 17, QStringLiteral("truncated string")});
    EXPECT_TRUE(text.contains(QStringLiteral("Truncated")));
    EXPECT_TRUE(text.contains(QStringLiteral("524")));
    EXPECT_TRUE(text.contains(QStringLiteral("17")));
    EXPECT_TRUE(text.contains(QStringLiteral("truncated string")));
}

} // namespace
} // namespace room
