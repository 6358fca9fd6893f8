/*
 * Turns a RoomError into text for two readers: a Chinese sentence for the player and an English
 * line for the log. player_sentence() picks by error code and, for errors that carry a number from
 * the server, passes that number through server_sentence(), which tries the known codes before it
 * falls back to a sentence showing the bare number. log_text() builds its line from code_name()
 * and whichever other parts are set, and log_error() prints it. Nothing here keeps state, so the
 * functions can be called in any order.
 */
#include "room/error/room_error.h"

#include "platform/log_line.h"

namespace room {
namespace {

// The matchmaker's codes: 520-526 on 0.17 servers, 4210-4216 on older ones,
// in the same order.
std::optional<QString> matchmaking_sentence(int code) {
    // Both ranges are reduced to one position, so 522 and 4212 both become 2 and share a sentence.
    // A code outside both ranges leaves -1, which ends in the default branch as no sentence.
    int index = -1;
    if (code >= 520 && code <= 526) {
        index = code - 520;
    } else if (code >= 4210 && code <= 4216) {
        index = code - 4210;
    }
    switch (index) {
    case 0:
        return QStringLiteral("服务器上没有这种房间");
    case 1:
        return QStringLiteral("没有符合条件的房间");
    case 2:
        return QStringLiteral("房间不存在，或已满员、已锁定");
    case 3:
        return QStringLiteral("服务器处理请求时出错");
    case 4:
        return QStringLiteral("座位预订已过期，请重新加入");
    case 5:
        return QStringLiteral("服务器拒绝了身份验证");
    case 6:
        return QStringLiteral("游戏服务器出错");
    default:
        return std::nullopt;
    }
}

// WebSocket close codes with a meaning for the player: the standard "service
// restart" and "try again later", and the room framework's 4000-4010.
std::optional<QString> close_sentence(int code) {
    switch (code) {
    case 1012:
        return QStringLiteral("服务器正在重启，请稍后重试");
    case 1013:
        return QStringLiteral("服务器繁忙，请稍后再试");
    case 4000:
        return QStringLiteral("已离开房间");
    case 4001:
        return QStringLiteral("服务器正在关闭");
    case 4002:
        return QStringLiteral("服务器因错误断开了连接");
    case 4003:
        return QStringLiteral("重新连接房间失败");
    case 4010:
        return QStringLiteral("服务器正在重启，请稍后重试");
    default:
        break;
    }
    // The switch has already answered 4000 to 4003 and 4010, so this takes 4004 to 4009. They get
    // a general sentence that shows the number.
    if (code > 4003 && code < 4010) {
        return QStringLiteral("服务器断开了连接（关闭码 %1）").arg(code);
    }
    return std::nullopt;
}

// HTTP 503: the server cannot match players for now (it is stopping, or the
// registry that its processes share is out of reach), though it may again soon.
constexpr int SERVICE_UNAVAILABLE = 503;

// Shared by server_sentence() and the HttpStatus case of player_sentence(), so a 503 reads the
// same by either way.
QString unavailable_sentence() {
    return QStringLiteral("服务器暂时无法匹配房间，请稍后再试");
}

// Finds a sentence by the number alone, whichever kind of error brought it: a refused join with
// code 524 gets the sentence about the expired seat. The number sets tried here do not overlap, so
// their order does not change the result; a new code must keep it that way. `otherwise` needs a
// %1, where the unknown number is put.
QString server_sentence(int code, const QString& otherwise) {
    if (code == SERVICE_UNAVAILABLE) {
        return unavailable_sentence();
    }
    if (auto sentence = matchmaking_sentence(code)) {
        return *sentence;
    }
    if (auto sentence = close_sentence(code)) {
        return *sentence;
    }
    return otherwise.arg(code);
}

} // namespace

// Every enumerator has a case that returns and there is no default, so compilers that check enum
// switches can point out a code added without a sentence.
QString player_sentence(const RoomError& error) {
    switch (error.code) {
    case ErrorCode::Truncated:
        return QStringLiteral("服务器发来的数据不完整");
    case ErrorCode::MalformedValue:
        return QStringLiteral("服务器发来的数据无法读取");
    case ErrorCode::StateInconsistent:
        return QStringLiteral("服务器发来的房间状态前后不一致");
    case ErrorCode::StateTypesMismatch:
        return QStringLiteral("服务器的房间状态与客户端版本不符");
    case ErrorCode::TypeDescriptionInvalid:
        return QStringLiteral("服务器的房间状态类型描述无法读取");
    case ErrorCode::OutOfOrder:
        return QStringLiteral("服务器发送数据的顺序不对");
    case ErrorCode::LimitExceeded:
        return QStringLiteral("服务器发来的数据超出了客户端的上限");
    case ErrorCode::MalformedFrame:
        return QStringLiteral("服务器发来了无法识别的数据帧");
    case ErrorCode::MalformedMessage:
        return QStringLiteral("服务器发来的消息无法读取");
    case ErrorCode::MessageTooLarge:
        return QStringLiteral("服务器发来的消息过大，已拒收");
    case ErrorCode::TextFrame:
        return QStringLiteral("服务器发来了文本帧，房间协议只用二进制帧");
    case ErrorCode::InvalidEndpoint:
        return QStringLiteral("服务器地址无效");
    case ErrorCode::ServerUnreachable:
        return QStringLiteral("无法连接服务器");
    case ErrorCode::ServerTimeout:
        return QStringLiteral("服务器没有及时回答");
    case ErrorCode::CertificateRejected:
        return QStringLiteral("证书验证失败，连接已拒绝");
    case ErrorCode::AnswerTooLarge:
        return QStringLiteral("服务器的回答过大");
    case ErrorCode::AnswerMalformed:
        return QStringLiteral("服务器的回答无法读取");
    case ErrorCode::HttpStatus:
        // Only 503 gets special wording here. Other statuses do not go through server_sentence(),
        // because its matchmaking numbers start at 520 and an HTTP status 520 would then be
        // reported as a missing kind of room.
        if (error.server_code == SERVICE_UNAVAILABLE) {
            return unavailable_sentence();
        }
        return QStringLiteral("服务器回答了错误状态 %1").arg(error.server_code);
    case ErrorCode::Matchmaking:
        return server_sentence(error.server_code, QStringLiteral("服务器拒绝了请求（错误码 %1）"));
    case ErrorCode::ClientClosed:
        return QStringLiteral("房间客户端已关闭，请求没有完成");
    case ErrorCode::NoRoomGiven:
        return QStringLiteral("没有给出房间");
    case ErrorCode::JoinTimeout:
        return QStringLiteral("加入房间超时");
    case ErrorCode::JoinRefused:
        return server_sentence(error.server_code, QStringLiteral("服务器拒绝加入（错误码 %1）"));
    // The number here is a close code. For example, 4002 finds its own sentence, while 1006 is in
    // no table and is shown as a number in the fallback.
    case ErrorCode::ConnectionClosed:
        return server_sentence(error.server_code, QStringLiteral("连接已关闭（关闭码 %1）"));
    case ErrorCode::UnknownSerializer:
        return QStringLiteral("服务器使用了客户端不认识的状态同步方式");
    case ErrorCode::NoTypeDescription:
        return QStringLiteral("服务器没有发送房间状态的类型描述");
    case ErrorCode::ServerError:
        return server_sentence(error.server_code, QStringLiteral("服务器报告了错误（错误码 %1）"));
    case ErrorCode::TooManyFigures:
        return QStringLiteral("服务器发来的角色过多，超出了客户端能显示的上限");
    case ErrorCode::SendRefused:
        return QStringLiteral("消息无法发送");
    case ErrorCode::SendTooLarge:
        return QStringLiteral("消息过大，没有发送");
    }
    // Reached only by a value that is none of the enumerators, for instance one cast from an
    // integer.
    return QStringLiteral("房间服务出错");
}

// Returns string literals, so the caller may keep the pointer and must not free it. A new code
// needs a case here as well as in player_sentence(), and LAST_ERROR_CODE must move if the code is
// added at the end.
const char* code_name(ErrorCode code) {
    switch (code) {
    case ErrorCode::Truncated:
        return "Truncated";
    case ErrorCode::MalformedValue:
        return "MalformedValue";
    case ErrorCode::StateInconsistent:
        return "StateInconsistent";
    case ErrorCode::StateTypesMismatch:
        return "StateTypesMismatch";
    case ErrorCode::TypeDescriptionInvalid:
        return "TypeDescriptionInvalid";
    case ErrorCode::OutOfOrder:
        return "OutOfOrder";
    case ErrorCode::LimitExceeded:
        return "LimitExceeded";
    case ErrorCode::MalformedFrame:
        return "MalformedFrame";
    case ErrorCode::MalformedMessage:
        return "MalformedMessage";
    case ErrorCode::MessageTooLarge:
        return "MessageTooLarge";
    case ErrorCode::TextFrame:
        return "TextFrame";
    case ErrorCode::InvalidEndpoint:
        return "InvalidEndpoint";
    case ErrorCode::ServerUnreachable:
        return "ServerUnreachable";
    case ErrorCode::ServerTimeout:
        return "ServerTimeout";
    case ErrorCode::CertificateRejected:
        return "CertificateRejected";
    case ErrorCode::AnswerTooLarge:
        return "AnswerTooLarge";
    case ErrorCode::AnswerMalformed:
        return "AnswerMalformed";
    case ErrorCode::HttpStatus:
        return "HttpStatus";
    case ErrorCode::Matchmaking:
        return "Matchmaking";
    case ErrorCode::ClientClosed:
        return "ClientClosed";
    case ErrorCode::NoRoomGiven:
        return "NoRoomGiven";
    case ErrorCode::JoinTimeout:
        return "JoinTimeout";
    case ErrorCode::JoinRefused:
        return "JoinRefused";
    case ErrorCode::ConnectionClosed:
        return "ConnectionClosed";
    case ErrorCode::UnknownSerializer:
        return "UnknownSerializer";
    case ErrorCode::NoTypeDescription:
        return "NoTypeDescription";
    case ErrorCode::ServerError:
        return "ServerError";
    case ErrorCode::TooManyFigures:
        return "TooManyFigures";
    case ErrorCode::SendRefused:
        return "SendRefused";
    case ErrorCode::SendTooLarge:
        return "SendTooLarge";
    }
    return "Unknown";
}

// Parts that are not set leave no trace in the line. An error ConnectionClosed with server code
// 4002 and the detail "bye" gives "ConnectionClosed 4002: bye".
QString log_text(const RoomError& error) {
    QString text = QString::fromLatin1(code_name(error.code));
    // Zero stands for no number from the server, so it is not printed.
    if (error.server_code != 0) {
        text += QStringLiteral(" %1").arg(error.server_code);
    }
    // Tests whether an offset is present, not its value, so an error at the very first byte still
    // prints "at byte 0".
    if (error.offset) {
        text += QStringLiteral(" at byte %1").arg(*error.offset);
    }
    // The detail is joined on last and no arg() runs over the text afterwards, so a "%1" inside it
    // stays as it is.
    if (!error.detail.isEmpty()) {
        text += QStringLiteral(": ") + error.detail;
    }
    return text;
}

// The prefix marks the line's source in a log shared with other parts of the program; an HTTP 404
// without detail prints as "[Room] HttpStatus 404".
void log_error(const RoomError& error) {
    platform::log_line(QStringLiteral("[Room] ") + log_text(error));
}

} // namespace room
