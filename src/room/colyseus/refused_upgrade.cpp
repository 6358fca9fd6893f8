/*
 * Recovers the HTTP status of a refused upgrade by comparing the error text with Qt's own
 * messages. status_from first tries the two texts that mean 400 but do not contain the number,
 * then reads the number out of the general text. The source strings must match Qt's letter for
 * letter, or neither translation nor comparison works.
 */
#include "room/colyseus/refused_upgrade.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace room {
namespace {

constexpr int BAD_REQUEST = 400;

QString qt_text(const char* source) {
    return QCoreApplication::translate("QWebSocket", source);
}

// Qt's text with its %1 and %2 turned into groups that match the number and
// the reason phrase.
QRegularExpression unhandled_status_pattern() {
    // Escaping makes the dots and brackets literal. The placeholders are escaped too before they
    // are searched for, as they now stand in the pattern in that form.
    QString pattern = QRegularExpression::escape(
        qt_text("QWebSocketPrivate::processHandshake: Unhandled http status code: %1 (%2)."));
    pattern.replace(QRegularExpression::escape(QStringLiteral("%1")), QStringLiteral("([0-9]{3})"));
    pattern.replace(QRegularExpression::escape(QStringLiteral("%2")), QStringLiteral(".*"));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::DotMatchesEverythingOption);
}

bool is_a_bad_request(const QString& qt_error) {
    if (qt_error == qt_text("QWebSocketPrivate::processHandshake: Unknown error condition "
                            "encountered. Aborting connection.")) {
        return true;
    }
    QString prefix = qt_text("Handshake: Server requests a version that we don't support: %1.");
    // A translation without %1 gives index -1, which truncate treats as 0. The check for an empty
    // prefix is then needed, because every text starts with an empty string.
    prefix.truncate(prefix.indexOf(QStringLiteral("%1")));
    return !prefix.isEmpty() && qt_error.startsWith(prefix);
}

} // namespace

std::optional<int> RefusedUpgrade::status_from(const QString& qt_error) {
    if (is_a_bad_request(qt_error)) {
        return BAD_REQUEST;
    }
    static const QRegularExpression unhandled = unhandled_status_pattern();
    const QRegularExpressionMatch match = unhandled.match(qt_error);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toInt();
}

} // namespace room
