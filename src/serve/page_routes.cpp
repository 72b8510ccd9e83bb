/*
 * Routes every request first by the token, the path's first segment, and then by what follows it.
 * A bare token is redirected to its slash form, and the page's files come from the built-in data.
 * Data and book go to the callbacks given at construction, while the root certificate and the
 * HTTPS address answer only once offered. OfferHttps stores the URL and rewrites the page's policy
 * through OfferHttpsOrigin so the page may connect to that origin. Any other path under the token
 * is answered 404.
 */
#include "serve/page_routes.h"

#include <utility>

#include "serve/page_data.h"
#include "serve/token_file.h"

namespace {

// The path after the token's part: "" for "/TOKEN", "/" for the page, "/data", ...
std::string_view AfterToken(std::string_view path) {
    // For "/abc/data" the second slash is at 4, giving "/data"; "/abc" has no second slash and
    // gives "", which Answer turns into a redirect.
    if (path.empty() || path[0] != '/') return {};
    const size_t slash = path.find('/', 1);
    return slash == std::string_view::npos ? std::string_view() : path.substr(slash);
}

std::string_view TokenPart(std::string_view path) {
    if (path.empty() || path[0] != '/') return {};
    const size_t slash = path.find('/', 1);
    // For "/abc/data" this takes the three bytes after the leading slash, "abc"; with no second
    // slash it takes the rest of the path.
    return path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
}

HttpAnswer Status(unsigned status, const char* text) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = text;
    return answer;
}

HttpAnswer Fixed(const char* type, const unsigned char* bytes, size_t size) {
    HttpAnswer answer;
    answer.contentType = type;
    answer.fixed = bytes;
    answer.fixedSize = size;
    // no-cache lets the client keep the bytes but makes it check with the server again before it
    // uses them.
    answer.cacheControl = "no-cache";
    return answer;
}

}  // namespace

HttpAnswer JsonAnswer(unsigned status, std::string body) {
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = "application/json";
    answer.body = std::move(body);
    return answer;
}

PageRoutes::PageRoutes(std::string token, DataSource data, Booking book)
    : token_(std::move(token)), data_(std::move(data)), book_(std::move(book)) {}

bool PageRoutes::Admit(std::string_view path) {
    return SameToken(TokenPart(path), token_);
}

HttpAnswer PageRoutes::Answer(const HttpRequest& request) {
    // Admit is repeated here, so the answer does not depend on the server having called it first.
    if (!Admit(request.path)) return Status(403, "Forbidden\n");
    const std::string_view rest = AfterToken(request.path);
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (rest.empty()) {
        // The page's own requests are relative to it, so its address ends in a slash.
        HttpAnswer moved = Status(308, "");
        moved.location = request.path;
        moved.location += '/';
        return moved;
    }
    if (rest == "/") {
        if (!get) return Status(405, "Method not allowed\n");
        HttpAnswer page;
        page.contentType = "text/html; charset=utf-8";
        page.fixed = kPageDocument;
        page.fixedSize = kPageDocumentSize;
        // Until OfferHttps runs, pagePolicy_ is empty and the built-in policy is used.
        page.policy = pagePolicy_.empty() ? kPagePolicy : pagePolicy_.c_str();
        page.cacheControl = "no-cache";
        return page;
    }
    if (rest == "/sw.js" || rest == "/manifest.webmanifest" || rest == "/icon.svg") {
        if (!get) return Status(405, "Method not allowed\n");
        if (rest == "/manifest.webmanifest") {
            return Fixed("application/manifest+json", kPageManifest, kPageManifestSize);
        }
        if (rest == "/icon.svg") return Fixed("image/svg+xml", kPageIcon, kPageIconSize);
        // The worker's own policy: it fetches the page, its manifest and icon to keep them.
        HttpAnswer worker =
            Fixed("text/javascript; charset=utf-8", kPageServiceWorker, kPageServiceWorkerSize);
        worker.policy = "default-src 'none'; connect-src 'self'";
        return worker;
    }
    if (rest == "/data") {
        if (!get) return Status(405, "Method not allowed\n");
        return data_();
    }
    if (rest == "/book") {
        if (request.method != "POST") return Status(405, "Method not allowed\n");
        return book_(request.body);
    }
    // While no root is offered, this path falls through to the 404 at the end.
    if (rest == "/orvik-root.crt" && !rootPem_.empty()) {
        if (!get) return Status(405, "Method not allowed\n");
        // The type phones open as a certificate to install.
        HttpAnswer root;
        root.contentType = "application/x-x509-ca-cert";
        root.body = rootPem_;
        return root;
    }
    if (rest == "/https" && !httpsUrl_.empty()) {
        if (!get) return Status(405, "Method not allowed\n");
        // Both texts are the server's own: an address and hexadecimal digits.
        return JsonAnswer(
            200, "{\"url\":\"" + httpsUrl_ + "\",\"fingerprint\":\"" + fingerprint_ + "\"}");
    }
    return Status(404, "Not found\n");
}

void PageRoutes::OfferHttpsOrigin() {
    // "https://host:port" of the address, its path left out.
    const size_t path = httpsUrl_.find('/', std::string_view("https://").size());
    const std::string origin = httpsUrl_.substr(0, path);
    pagePolicy_ = kPagePolicy;
    const std::string connect = "connect-src 'self'";
    const size_t at = pagePolicy_.find(connect);
    // The origin goes right after "connect-src 'self'"; if the built-in policy lacks that text,
    // pagePolicy_ stays a plain copy of it.
    if (at != std::string::npos) pagePolicy_.insert(at + connect.size(), " " + origin);
}
