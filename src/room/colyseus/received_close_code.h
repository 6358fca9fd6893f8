#pragma once

#include <QString>

namespace room {

// The close code the server sent, as far as QWebSocket lets it be known.
// Qt 6.4 passes on only the codes it takes for valid; for any other (1012
// service restart and 1013 try again later among them) it reports 1002 with
// a reason of its own ("Invalid close code 1002 detected.", the number
// already overwritten), so the server's number is lost. That reason tells
// such a close apart from a real 1002, which carries the server's reason.
// Of the codes Qt hides this way (1012 to 2999), the ones a server sends are
// 1012, 1013 and 1014 (bad gateway), and all three ask the client to come
// back later, so such a close counts as a service restart.
class ReceivedCloseCode {
public:
    // What a close hidden by Qt counts as.
    static constexpr int SERVICE_RESTART = 1012;

    // The code to act on, from QWebSocket::closeCode() and closeReason()
    // after a close frame came.
    [[nodiscard]] static int from(int qt_code, const QString& qt_reason);
};

} // namespace room
