#include "room/colyseus/host_name_check.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslSocket>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>

#include <utility>

namespace room {
namespace {

// The comparable form of a DNS name: ASCII (punycode), lower case, without
// the trailing dot of a fully qualified name.
QString normalised_name(const QString& name) {
    QString ascii = QString::fromLatin1(QUrl::toAce(name)).toLower();
    if (ascii.isEmpty()) {
        ascii = name.toLower();
    }
    if (ascii.endsWith(QLatin1Char('.'))) {
        ascii.chop(1);
    }
    return ascii;
}

bool dns_entry_matches(const QString& entry, const QString& host) {
    const QString pattern = normalised_name(entry);
    if (pattern.isEmpty()) {
        return false;
    }
    if (!pattern.startsWith(QLatin1String("*."))) {
        return !pattern.contains(QLatin1Char('*')) && pattern == host;
    }
    // "*.example.com": one whole label stands for the star, and the rest
    // must hold at least two labels, so "*.com" names nobody.
    const QString rest = pattern.mid(2);
    if (rest.contains(QLatin1Char('*')) || !rest.contains(QLatin1Char('.'))) {
        return false;
    }
    const qsizetype dot = host.indexOf(QLatin1Char('.'));
    if (dot <= 0) {
        return false;
    }
    return host.mid(dot + 1) == rest;
}

} // namespace

QString host_not_named_text(const QString& host) {
    return QStringLiteral("the certificate's subject alternative names do not include %1")
        .arg(host);
}

bool alternative_names_allow(const QSslCertificate& certificate, const QString& host) {
    const auto names = certificate.subjectAlternativeNames();
    if (names.isEmpty()) {
        return true;
    }
    QString bare_host = host;
    if (bare_host.startsWith(QLatin1Char('[')) && bare_host.endsWith(QLatin1Char(']'))) {
        bare_host = bare_host.mid(1, bare_host.size() - 2);
    }
    const QHostAddress address(bare_host);
    if (!address.isNull()) {
        const QStringList entries = names.values(QSsl::AlternativeNameEntryType::IpAddressEntry);
        for (const QString& entry : entries) {
            if (QHostAddress(entry).isEqual(address, QHostAddress::StrictConversion)) {
                return true;
            }
        }
        return false;
    }
    const QString name = normalised_name(bare_host);
    const QStringList entries = names.values(QSsl::AlternativeNameEntryType::DnsEntry);
    for (const QString& entry : entries) {
        if (dns_entry_matches(entry, name)) {
            return true;
        }
    }
    return false;
}

void refuse_unless_host_named(QWebSocket& socket, const QString& host, QObject* context,
                              std::function<void(const QString& detail)> refused) {
    // QWebSocket tells nothing between the TLS handshake and its upgrade
    // request; its TLS socket does. The request is only queued when the
    // handshake completes, and an abort here drops it unsent. Every open()
    // makes a new TLS socket, appended to the children after the previous
    // one, which may linger until its deferred deletion: the newest is this
    // connection's.
    const QList<QSslSocket*> sockets = socket.findChildren<QSslSocket*>();
    if (sockets.isEmpty()) {
        return;
    }
    QSslSocket* tls = sockets.last();
    QObject::connect(tls, &QSslSocket::encrypted, context,
                     [tls, host, refused = std::move(refused)] {
                         if (!alternative_names_allow(tls->peerCertificate(), host)) {
                             refused(host_not_named_text(host));
                             tls->abort();
                         }
                     });
}

} // namespace room
