/*
 * Builds one TLS configuration from Qt's default, the system CAs and the certificates in
 * EXTRA_TRUSTED_CA_PEM. Callers get a copy, so changing it does not affect other connections.
 */
#include "room/colyseus/tls_configuration.h"

#include "room/colyseus/extra_trusted_ca.h"

#include <QSslCertificate>
#include <QSslSocket>

namespace room {
namespace {

// Text without a certificate gives an empty list, which adds no authority and makes
// has_extra_trusted_ca false.
QList<QSslCertificate> extra_certificates() {
    return QSslCertificate::fromData(QByteArray(EXTRA_TRUSTED_CA_PEM), QSsl::Pem);
}

} // namespace

QSslConfiguration room_tls_configuration() {
    // Loading the system store is slow; do it once per process.
    static const QSslConfiguration configuration = [] {
        QSslConfiguration built = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
        authorities += extra_certificates();
        // This replaces the CA list, so the system's authorities have to be part of it.
        built.setCaCertificates(authorities);
        built.setPeerVerifyMode(QSslSocket::VerifyPeer);
        return built;
    }();
    return configuration;
}

bool has_extra_trusted_ca() {
    return !extra_certificates().isEmpty();
}

} // namespace room
