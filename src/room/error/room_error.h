#pragma once

#include <QMetaType>
#include <QString>

#include <cstddef>
#include <optional>

namespace room {

// Every way a room service operation or a joined room can fail. The player
// reads player_sentence(); the detail, in English, goes to the log only.
enum class ErrorCode {
    // Reading the server's bytes.
    Truncated,
    MalformedValue,
    StateInconsistent,
    StateTypesMismatch,
    TypeDescriptionInvalid,
    OutOfOrder,
    LimitExceeded,
    MalformedFrame,
    MalformedMessage,
    MessageTooLarge,
    TextFrame,
    // Reaching the server.
    InvalidEndpoint,
    ServerUnreachable,
    ServerTimeout,
    CertificateRejected,
    AnswerTooLarge,
    AnswerMalformed,
    HttpStatus,
    Matchmaking,
    ClientClosed,
    NoRoomGiven,
    // Joining and being in a room.
    JoinTimeout,
    JoinRefused,
    ConnectionClosed,
    UnknownSerializer,
    NoTypeDescription,
    ServerError,
    // The state holds more figures than the match screen takes.
    TooManyFigures,
    SendRefused,
    SendTooLarge,
};
// The last code, for tables that cover them all.
inline constexpr ErrorCode LAST_ERROR_CODE = ErrorCode::SendTooLarge;

struct RoomError {
    ErrorCode code = ErrorCode::MalformedValue;
    // The server's own number where it gave one: the HTTP status or
    // matchmaking code, the code of an ERROR frame, the WebSocket close code.
    int server_code = 0;
    // Where in the bytes it went wrong, for errors of reading.
    std::optional<std::size_t> offset;
    // What happened, in English, for the log.
    QString detail;
};

[[nodiscard]] inline RoomError make_error(ErrorCode code, QString detail, int server_code = 0) {
    return RoomError{code, server_code, std::nullopt, std::move(detail)};
}

// The short Chinese sentence the player reads for an error. It never holds
// the detail or any library's text.
[[nodiscard]] QString player_sentence(const RoomError& error);

// One log line: the code's name, the server's number, the offset and the detail.
[[nodiscard]] QString log_text(const RoomError& error);
// Prints log_text() with the room service's prefix.
void log_error(const RoomError& error);

// The name of a code as written in the source, for logs and test names.
[[nodiscard]] const char* code_name(ErrorCode code);

} // namespace room

Q_DECLARE_METATYPE(room::RoomError)
