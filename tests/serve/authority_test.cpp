/*
 * Tests the home-network certificate authority. One test checks PermittedName on addresses and
 * names in and out of the constraints. Another issues a server certificate, verifies it with the
 * openssl command-line tool against the root and intermediate PEMs written to a temporary
 * directory, and then forges a certificate with the intermediate's key to show that verification
 * rejects a name outside the constraints. A third checks that issuing fails when none of the names
 * is permitted. Verified runs openssl in that directory and returns its captured output.
 */
#include "serve/authority.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

constexpr time_t kNow = 1797206400;  // 2026-12-14

// OpenSSL's verifier, a client of its own, on a certificate against the root: its last line.
std::string Verified(const TempDir& dir, const std::string& leaf, time_t at = kNow) {
    // The command changes into dir first, so root.pem, intermediate.pem and the leaf name refer to
    // files written there. -attime pins the verification time to at, and both output streams go to
    // verified.txt, so failure text is read back as well. The exit status of std::system is
    // ignored.
    const std::string command =
        "cd " + dir.path() + " && openssl verify -attime " + std::to_string(at) +
        " -CAfile root.pem -untrusted intermediate.pem " + leaf + " > verified.txt 2>&1";
    std::system(command.c_str());
    return dir.Read("verified.txt");
}

TEST(Authority, ItsConstraintsPermitHomeNetworksOnly) {
    struct Case {
        const char* name;
        bool permitted;
    } cases[] = {
        {"192.168.1.5", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"169.254.10.10", true},
        {"fd12::1", true},
        {"fe80::1", true},
        {"pantry.local", true},
        {"orvik.home.arpa", true},
        {"PANTRY.LOCAL", true},
        {"172.32.0.1", false},
        {"8.8.8.8", false},
        {"127.0.0.1", false},
        {"::1", false},
        {"2001:db8::1", false},
        {"example.com", false},
        {"local", false},
        {"notlocal", false},
        {"home.arpa.example", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PermittedName(c.name), c.permitted) << c.name;
}

TEST(Authority, AServerCertificateChainsToTheRootAndNothingOutsideTheConstraintsDoes) {
    Authority authority;
    std::string why;
    ASSERT_TRUE(MakeAuthority(kNow, authority, why)) << why;
    // A 32-byte fingerprint written as two hex digits per byte with a separator between each pair:
    // 64 + 31 = 95 characters.
    EXPECT_EQ(authority.rootFingerprint.size(), 32u * 3 - 1);
    EXPECT_EQ(authority.rootFingerprint, CertificateFingerprint(authority.rootPem));
    EXPECT_NE(authority.intermediateKeyPem.find("PRIVATE KEY"), std::string::npos);

    ServerCertificate server;
    std::vector<std::string> leftOut;
    // Issuing still succeeds with two of the five names outside the constraints; they come back in
    // leftOut in the order given. The 1000 days asked for are cut to 397.
    ASSERT_TRUE(IssueServerCertificate(
        authority, {"192.168.1.5", "pantry.local", "127.0.0.1", "example.com", "fd00::1"}, kNow,
        1000, server, leftOut, why))
        << why;
    // Never issued for a name outside the constraints; the lifetime held at 397 days.
    EXPECT_EQ(leftOut, (std::vector<std::string>{"127.0.0.1", "example.com"}));
    EXPECT_EQ(server.expires, kNow + 397 * 24 * 3600);

    TempDir dir;
    dir.Write("root.pem", authority.rootPem);
    dir.Write("intermediate.pem", authority.intermediatePem);
    dir.Write("intermediate.key", authority.intermediateKeyPem);
    // The chain starts with the leaf. Cutting at the first "-----END" plus 26 keeps the
    // 25-character "-----END CERTIFICATE-----" line and its newline.
    dir.Write("server.pem", server.chainPem.substr(0, server.chainPem.find("-----END") + 26));
    EXPECT_EQ(Verified(dir, "server.pem"), "server.pem: OK\n");

    // Someone holding the intermediate's key signs for a name on the internet: refused.
    const std::string forge =
        "cd " + dir.path() +
        " && openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "
        "forged.key -subj /CN=example.com -out forged.csr 2>/dev/null"
        " && printf 'subjectAltName=DNS:example.com\\n' > san.cnf"
        " && openssl x509 -req -in forged.csr -CA intermediate.pem -CAkey intermediate.key "
        "-CAcreateserial -days 30 -extfile san.cnf -out forged.pem 2>/dev/null";
    // The forged certificate is signed with the real intermediate key and certificate, so the only
    // thing that can make verification fail is the name constraint.
    ASSERT_EQ(std::system(forge.c_str()), 0);
    // OpenSSL dates it by the clock: checked a minute after.
    const std::string refused = Verified(dir, "forged.pem", std::time(nullptr) + 60);
    EXPECT_NE(refused.find("permitted subtree violation"), std::string::npos) << refused;
}

TEST(Authority, NoCertificateWithoutAHomeNetworkName) {
    Authority authority;
    std::string why;
    ASSERT_TRUE(MakeAuthority(kNow, authority, why)) << why;
    ServerCertificate server;
    std::vector<std::string> leftOut;
    // Both names fall outside the constraints, so no name is left for the certificate and issuing
    // returns false with the reason in why.
    EXPECT_FALSE(IssueServerCertificate(authority, {"127.0.0.1", "example.com"}, kNow, 90, server,
                                        leftOut, why));
    EXPECT_EQ(why, "no name or address of this machine is on a home network");
}

}  // namespace
