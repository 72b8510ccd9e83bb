// Only the page and its data, and only under the token.
#include "serve/page_routes.h"

#include <gtest/gtest.h>

#include "serve/page_data.h"

namespace {

// Thirty-two hex characters. The cases with 31 of them, with an extra "0", and with a doubled
// leading slash show that the token must be exactly the first path segment.
const std::string kToken = "0123456789abcdef0123456789abcdef";

TEST(PageRoutes, OnlyThePageAndItsDataUnderTheToken) {
    int dataAsked = 0;
    std::string booked;
    // The two callbacks count and record their calls, so the test can show that data is asked for
    // only on GET data and that book receives the request body.
    PageRoutes routes(
        kToken,
        [&] {
            ++dataAsked;
            return JsonAnswer(200, "{}");
        },
        [&](const std::string& body) {
            booked = body;
            return JsonAnswer(200, "{\"booked\":0}");
        });
    // The token without its trailing slash redirects with 308, a wrong method gives 405, and any
    // other path under the token gives 404, "..", included. Anything without the exact token gives
    // 403.
    struct Case {
        std::string method;
        std::string path;
        unsigned status;
    } cases[] = {
        {"GET", "/" + kToken + "/", 200},
        {"HEAD", "/" + kToken + "/", 200},
        {"GET", "/" + kToken, 308},
        {"GET", "/" + kToken + "/data", 200},
        {"POST", "/" + kToken + "/book", 200},
        {"GET", "/" + kToken + "/book", 405},
        {"POST", "/" + kToken + "/", 405},
        {"GET", "/" + kToken + "/../etc/passwd", 404},
        {"GET", "/" + kToken + "/favicon.ico", 404},
        {"GET", "/", 403},
        {"GET", "", 403},
        {"GET", "/favicon.ico", 403},
        {"GET", "/" + kToken.substr(0, 31) + "/", 403},
        {"GET", "/" + kToken + "0/", 403},
        {"GET", "//" + kToken + "/", 403},
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = routes.Answer({c.method, c.path, "{}"});
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path;
        // Admit is checked against the same table and refuses exactly the paths answered with 403,
        // so a path is admitted whatever its method.
        EXPECT_EQ(routes.Admit(c.path), c.status != 403) << c.path;
    }
    // Only one case in the table is GET data; HEAD on the page and the other routes never call it.
    EXPECT_EQ(dataAsked, 1);
    EXPECT_EQ(booked, "{}");
    const HttpAnswer page = routes.Answer({"GET", "/" + kToken + "/", ""});
    // The page answer reports the embedded document's size and carries kPagePolicy as its policy.
    EXPECT_EQ(page.fixedSize, kPageDocumentSize);
    EXPECT_STREQ(page.policy, kPagePolicy);
    EXPECT_EQ(routes.Answer({"GET", "/" + kToken, ""}).location, "/" + kToken + "/");
}

// The page stays within what a phone fetches quickly, and its policy lets only its own script and
// style run: no other source, no inline handler, no framing.
TEST(PageRoutes, ThePageAndItsPolicy) {
    // 40 KiB is the limit the page must stay within.
    EXPECT_LE(kPageDocumentSize, 40u * 1024u);
    const std::string policy = kPagePolicy;
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(policy.find("script-src 'sha256-"), std::string::npos);
    // No "unsafe" rules out 'unsafe-inline' and 'unsafe-eval'; no "http" means the fixed policy
    // names no outside origin.
    EXPECT_EQ(policy.find("unsafe"), std::string::npos);
    EXPECT_EQ(policy.find("http"), std::string::npos);
    const std::string page(reinterpret_cast<const char*>(kPageDocument), kPageDocumentSize);
    EXPECT_EQ(page.find("http://"), std::string::npos);
    EXPECT_EQ(page.find("https://"), std::string::npos);
}

// Over HTTPS the page fetches its worker, manifest and icon beside it; the plain page may ask the
// HTTPS address (and only it) whether the phone trusts Orvik's authority.
TEST(PageRoutes, TheAppsFilesAndTheHttpsAddress) {
    PageRoutes routes(
        kToken, [] { return JsonAnswer(200, "{}"); },
        [](const std::string&) { return JsonAnswer(200, "{}"); });
    const std::string base = "/" + kToken + "/";
    // The https and orvik-root.crt routes give 404 until OfferHttps and OfferRootCertificate are
    // called below.
    struct Case {
        const char* path;
        unsigned status;
        const char* type;
    } cases[] = {
        {"sw.js", 200, "text/javascript; charset=utf-8"},
        {"manifest.webmanifest", 200, "application/manifest+json"},
        {"icon.svg", 200, "image/svg+xml"},
        {"https", 404, nullptr},
        {"orvik-root.crt", 404, nullptr},
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = routes.Answer({"GET", base + c.path, ""});
        EXPECT_EQ(answer.status, c.status) << c.path;
        if (c.type) {
            EXPECT_EQ(answer.contentType, c.type) << c.path;
        }
    }
    // The app's files are GET-only, like the page.
    EXPECT_EQ(routes.Answer({"POST", base + "sw.js", ""}).status, 405u);
    EXPECT_EQ(std::string(routes.Answer({"GET", base, ""}).policy), kPagePolicy);

    routes.OfferRootCertificate("-----BEGIN CERTIFICATE-----\n");
    // After these offers, the https route answers JSON with the URL and fingerprint exactly as
    // given, and the root certificate is served with a certificate content type.
    routes.OfferHttps("https://pantry.local:8443/" + kToken + "/", "AB:CD");
    const HttpAnswer told = routes.Answer({"GET", base + "https", ""});
    EXPECT_EQ(told.body,
              "{\"url\":\"https://pantry.local:8443/" + kToken + "/\",\"fingerprint\":\"AB:CD\"}");
    EXPECT_EQ(routes.Answer({"GET", base + "orvik-root.crt", ""}).contentType,
              "application/x-x509-ca-cert");
    // The page's policy then lets it connect to its own origin and to the HTTPS origin's scheme,
    // host and port, without the token path.
    const std::string policy = routes.Answer({"GET", base, ""}).policy;
    EXPECT_NE(policy.find("connect-src 'self' https://pantry.local:8443;"), std::string::npos)
        << policy;
}

}  // namespace
