/*
 * Tests TLS certificate renewal in two ways. RenewalDue is checked on when a certificate must be
 * renewed, given the clock and the machine's current names. A running HttpServer is checked on
 * ReplaceIdentity: two certificates are issued from one authority and the first is served. The
 * serving loop is then asked to swap in the second from the callback RunAll is given. Each
 * handshake's certificate is read through the openssl command line and compared by SHA-256
 * fingerprint.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "serve/authority.h"
#include "serve/http_server.h"
#include "support/harness.h"

namespace {

constexpr time_t kNow = 1797206400;  // 2026-12-14
constexpr time_t kDay = 24 * 3600;

// The certificate ends 397 days after kNow, so it is due with 30 days left (397 − 367) but not
// with 31 (397 − 366). Names added outside home are ignored, while a home name lost or changed is
// due.
TEST(TlsRenewal, DueNearItsEndOrWhenTheMachinesNamesChange) {
    const std::vector<std::string> home{"192.168.1.5", "pantry.local", "127.0.0.1"};
    struct Case {
        time_t now;
        std::vector<std::string> namesNow;
        bool due;
    } cases[] = {
        {kNow, home, false},
        // Names outside the constraints never were in it: no reason to renew.
        {kNow, {"pantry.local", "192.168.1.5", "localhost", "8.8.8.8"}, false},
        {kNow, {"192.168.1.6", "pantry.local"}, true},
        {kNow, {"pantry.local"}, true},
        {kNow + 366 * kDay, home, false},
        {kNow + 367 * kDay, home, true},
    };
    for (const Case& c : cases) {
        // home is passed as the names compared against; each case changes only the clock or the
        // current names.
        EXPECT_EQ(RenewalDue(c.now, kNow + 397 * kDay, home, c.namesNow), c.due)
            << c.now << " " << c.namesNow.size();
    }
}

// Admits every request and answers each with an empty answer: only the handshake matters here.
class Nothing : public HttpRoutes {
  public:
    bool Admit(std::string_view) override { return true; }
    HttpAnswer Answer(const HttpRequest&) override { return HttpAnswer{}; }
};

// The certificate a TLS client (OpenSSL's) is shown by the server at port.
std::string Shown(const TempDir& dir, int port) {
    // Input from /dev/null makes s_client end after the handshake; x509 prints the fingerprint of
    // the certificate it was shown into shown.txt.
    const std::string command = "openssl s_client -connect 127.0.0.1:" + std::to_string(port) +
                                " -servername pantry.local </dev/null 2>/dev/null | openssl x509 "
                                "-noout -fingerprint -sha256 > " +
                                dir.File("shown.txt") + " 2>/dev/null";
    std::system(command.c_str());
    std::string text = dir.Read("shown.txt");
    const size_t equals = text.find('=');
    // A SHA-256 fingerprint is 32 bytes as pairs of hex digits joined by 31 colons: 64 + 31 = 95
    // characters after the '='. Without an '=' the raw text comes back and fails the comparison.
    return equals == std::string::npos ? text : text.substr(equals + 1, 95);
}

TEST(TlsRenewal, ARunningServerShowsTheNewCertificateFromTheNextHandshake) {
    Authority authority;
    std::string why;
    ASSERT_TRUE(MakeAuthority(kNow, authority, why)) << why;
    ServerCertificate first, second;
    std::vector<std::string> leftOut;
    ASSERT_TRUE(
        IssueServerCertificate(authority, {"pantry.local"}, kNow, 397, first, leftOut, why));
    ASSERT_TRUE(IssueServerCertificate(authority, {"pantry.local", "192.168.1.5"}, kNow, 397,
                                       second, leftOut, why));
    Nothing routes;
    HttpServer server(routes, ServerLimits{});
    const TlsIdentity identity{first.chainPem, first.keyPem};
    // Port 0 lets the system pick a free port; server.port() reports it.
    ASSERT_TRUE(server.Listen("127.0.0.1", 0, why, &identity)) << why;
    // RunAll watches the read end; one byte written to the other end stops it.
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    // Atomic because the test thread sets replace and the serving thread sets replaced.
    std::atomic<bool> replace{false}, replaced{false};
    std::thread serving([&] {
        HttpServer::RunAll({&server}, stop[0], [&] {
            // The swap runs on the serving thread inside its loop, and only once.
            if (replace && !replaced) {
                std::string failed;
                EXPECT_TRUE(server.ReplaceIdentity({second.chainPem, second.keyPem}, failed))
                    << failed;
                replaced = true;
            }
        });
    });
    TempDir dir;
    EXPECT_EQ(Shown(dir, server.port()), CertificateFingerprint(first.chainPem));
    replace = true;
    // Waits at most 500 × 10 ms, five seconds, for the swap.
    for (int k = 0; k < 500 && !replaced; ++k) usleep(10000);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(Shown(dir, server.port()), CertificateFingerprint(second.chainPem));
    // Stop the loop and join the thread before closing both pipe ends.
    ASSERT_EQ(write(stop[1], "x", 1), 1);
    serving.join();
    close(stop[0]);
    close(stop[1]);
}

}  // namespace
