/*
 * Compares the verdict of alternative_names_allow with a table of certificates and hosts. Each row
 * names a certificate file, a host and the expected answer, and the parameterized test loads the
 * file before it asks for the verdict. Loading and judging are kept apart, so a file that cannot
 * be read fails as such.
 */
#include "room/colyseus/host_name_check.h"

#include <gtest/gtest.h>

#include <QSslCertificate>

#include <ostream>

namespace room {
namespace {

// The macro has to be a string literal, as it is joined to the pattern at compile time; "san_ip"
// then loads san_ip.pem from that directory.
QSslCertificate certificate(const char* name) {
    const auto loaded = QSslCertificate::fromPath(
        QStringLiteral(HOST_NAME_CERTIFICATES_DIR "/%1.pem").arg(QLatin1String(name)));
    // An unreadable file gives a null certificate, which the test checks for.
    return loaded.isEmpty() ? QSslCertificate() : loaded.first();
}

// The name also becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct HostCase {
    const char* name;
    const char* certificate;
    const char* host;
    bool allowed;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside HostCase;
// without it a failure would print raw bytes.
void PrintTo(const HostCase& value, std::ostream* out) {
    *out << value.name;
}

class AlternativeNames : public testing::TestWithParam<HostCase> {};

TEST_P(AlternativeNames, DecideWhetherTheHostIsNamed) {
    const HostCase& c = GetParam();
    const QSslCertificate loaded = certificate(c.certificate);
    // Stops here on a null certificate, so that a missing file is never taken for a verdict on the
    // host.
    ASSERT_FALSE(loaded.isNull()) << c.certificate;
    EXPECT_EQ(alternative_names_allow(loaded, QString::fromLatin1(c.host)), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    HostNameCheck, AlternativeNames,
    testing::Values(
        // The common name says 127.0.0.1, the alternative names say otherwise.
        HostCase{"cn_matches_but_san_does_not", "san_dns_other_cn_match", "127.0.0.1", false},
        HostCase{"dns_san_matches", "san_dns", "game.example", true},
        HostCase{"dns_san_ignores_case_and_final_dot", "san_dns", "OTHER.example.", true},
        HostCase{"dns_san_other_name", "san_dns", "evil.example", false},
        HostCase{"dns_san_is_no_suffix", "san_dns", "x.game.example", false},
        HostCase{"ip_san_matches", "san_ip", "127.0.0.1", true},
        HostCase{"ip_san_matches_ipv6", "san_ip", "::1", true},
        HostCase{"ip_san_matches_bracketed_ipv6", "san_ip", "[::1]", true},
        HostCase{"ip_san_other_address", "san_ip", "127.0.0.2", false},
        HostCase{"ip_san_is_not_a_dns_name", "san_ip", "localhost", false},
        HostCase{"ip_host_against_dns_only_san", "san_dns_only_for_ip", "127.0.0.1", false},
        HostCase{"dns_only_san_matches_its_name", "san_dns_only_for_ip", "localhost", true},
        HostCase{"wildcard_one_label", "san_wildcard", "eu.game.example", true},
        HostCase{"wildcard_not_the_bare_domain", "san_wildcard", "game.example", false},
        HostCase{"wildcard_not_two_labels", "san_wildcard", "a.eu.game.example", false},
        HostCase{"wildcard_never_an_ip", "san_wildcard", "127.0.0.1", false},
        HostCase{"wildcard_too_wide", "san_bad_wildcards", "game.example", false},
        HostCase{"wildcard_inside_a_label", "san_bad_wildcards", "ab.game.example", false},
        HostCase{"wildcard_twice", "san_bad_wildcards", "a.b.game.example", false},
        // Without alternative names Qt's own check (the common name) decides.
        HostCase{"no_san_left_to_qt", "cn_only", "127.0.0.1", true},
        HostCase{"no_san_left_to_qt_for_any_host", "cn_only", "elsewhere.example", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace room
