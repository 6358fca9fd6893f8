#include "room/colyseus/received_close_code.h"

#include <QCoreApplication>

namespace room {
namespace {

constexpr int PROTOCOL_ERROR = 1002;

// The reason QWebSocket gives for a close code it refused, translated as Qt
// translates it (the context is Qt's frame reader).
QString reason_of_a_refused_code() {
    return QCoreApplication::translate("QWebSocketDataProcessor", "Invalid close code %1 detected.")
        .arg(PROTOCOL_ERROR);
}

} // namespace

int ReceivedCloseCode::from(int qt_code, const QString& qt_reason) {
    if (qt_code == PROTOCOL_ERROR && qt_reason == reason_of_a_refused_code()) {
        return SERVICE_RESTART;
    }
    return qt_code;
}

} // namespace room
