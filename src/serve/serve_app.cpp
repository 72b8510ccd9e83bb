/*
 * Runs the serve mode. RunServer turns the stop signals into a signalfd, loads and locks the
 * inventory, and settles the access token and port. It starts the plain HTTP server and, when the
 * command line or configuration asks for it, an HTTPS server with a certificate from Orvik's own
 * authority. It prints the addresses, and a QR code on a terminal, then loops until a stop signal
 * while the loop's tick renews the HTTPS certificate. After the loop it keeps the waiting history
 * while the lock is still held.
 */
#include "serve/serve_app.h"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "core/exit_status.h"
#include "core/text_format.h"
#include "platform/console.h"
#include "serve/authority.h"
#include "serve/booking.h"
#include "serve/host_check.h"
#include "serve/http_server.h"
#include "serve/page_data_json.h"
#include "serve/page_routes.h"
#include "serve/qr_code.h"
#include "serve/token_file.h"
#include "store/emergency_save.h"
#include "store/inventory_lock.h"

namespace {

void Say(const std::string& text) {
    const std::string shown = EscapeLines(text);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
}

std::vector<std::string> WildcardHosts(bool v6) {
    std::vector<std::string> hosts;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return hosts;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && !(v6 && family == AF_INET6)) continue;
        const std::string text = AddressText(a->ifa_addr);
        if (text == "127.0.0.1" || text == "::1" || text.rfind("fe80:", 0) == 0) continue;
        hosts.push_back(family == AF_INET6 ? "[" + text + "]" : text);
    }
    freeifaddrs(list);
    return hosts;
}

bool Loopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::string Url(const std::string& host, int port, const std::string& token) {
    return FormatText("http://%s:%d/%s/", host.c_str(), port, token.c_str());
}

// The names the configuration adds ([Serve] Names, separated by commas or blanks): a name the
// home network's router gives this machine, such as pantry.home.arpa.
// The names a request's Host may carry: this machine's and those given.
std::vector<std::string> HostNames(const std::vector<std::string>& given) {
    std::vector<std::string> names = MachineNames();
    names.insert(names.end(), given.begin(), given.end());
    return names;
}

std::vector<std::string> NamesGiven(const std::string& setting) {
    std::vector<std::string> names;
    std::string name;
    // The appended comma ends the last name, and runs of separators leave empty names that are
    // skipped; "a.home.arpa, b.local" gives two names, each passed through LowerName.
    for (char c : setting + ",") {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!name.empty()) names.push_back(LowerName(name));
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

// This machine's names and addresses as a certificate may name them; the authority's
// constraints leave out what is not on a home network.
std::vector<std::string> CertificateNames(const std::vector<std::string>& given) {
    // The given names come first: StartHttps takes the first permitted name here as the HTTPS
    // host, so a permitted configured name wins over machine names and addresses.
    std::vector<std::string> names = given;
    for (const std::string& name : MachineNames()) names.push_back(name);
    for (std::string host : WildcardHosts(true)) {
        // A certificate names an IPv6 address without the brackets a URL needs.
        if (host.front() == '[') host = host.substr(1, host.size() - 2);
        names.push_back(host);
    }
    return names;
}

// HTTPS beside the plain server, with a certificate of Orvik's own authority; false after
// saying why not. shown receives what the start prints about it.
// HTTPS as it runs: its server, the authority that signs its certificates, and what the one
// shown carries, for its renewal.
struct Https {
    std::unique_ptr<HttpServer> server;
    Authority authority;
    std::vector<std::string> given;
    // The names the current certificate was issued for; RenewIfDue compares them with a fresh
    // reading.
    std::vector<std::string> issuedFor;
    time_t expires = 0;
    // Before this steady-clock time, RenewIfDue does nothing; RunServer sets it ten minutes after
    // the start.
    std::chrono::steady_clock::time_point nextLook{};
};

bool StartHttps(const ServeOptions& options, PageRoutes& routes, const std::string& token,
                const std::string& plainAddress, const std::vector<std::string>& given,
                Https& state, std::string& shown) {
    std::unique_ptr<HttpServer>& https = state.server;
    const std::string data = UserDataFolder(true);
    if (data.empty()) {
        Say("orvik: no data folder for the certificate authority (HOME is not set)\n");
        return false;
    }
    // The server's own clock: certificates are dated by it.
    const time_t now = std::time(nullptr);
    Authority authority;
    bool made = false;
    std::string why;
    if (!KeepAuthority(data + "/authority", now, options.newAuthority, authority, made, why)) {
        Say("orvik: no certificate authority: " + why + "\n");
        return false;
    }
    ServerCertificate certificate;
    std::vector<std::string> leftOut;
    if (!IssueServerCertificate(authority, CertificateNames(given), now, 397, certificate, leftOut,
                                why)) {
        Say("orvik: no certificate for HTTPS: " + why + "\n");
        return false;
    }
    // Names outside the permitted home-network domains are reported but do not stop HTTPS.
    for (const std::string& name : given) {
        if (!PermittedName(name)) {
            shown += "[Serve] Names: " + name +
                     " is no home-network name (under .local or .home.arpa); left out\n";
        }
    }
    https = std::make_unique<HttpServer>(routes, ServerLimits{});
    https->AllowHostNames(HostNames(given));
    const TlsIdentity identity{certificate.chainPem, certificate.keyPem};
    if (!https->Listen(options.httpsAddress, options.httpsPort, why, &identity)) {
        Say(FormatText("orvik: cannot listen on %s port %d: ", options.httpsAddress.c_str(),
                       options.httpsPort) +
            why + "\n");
        return false;
    }
    // The root is offered only after the HTTPS server listens, so a failure to listen leaves the
    // plain page without it.
    routes.OfferRootCertificate(authority.rootPem);
    state.given = given;
    // issuedFor is read again from the interfaces here; RenewIfDue compares later readings with
    // it.
    state.issuedFor = CertificateNames(given);
    state.expires = certificate.expires;
    std::string host;
    for (const std::string& name : CertificateNames(given)) {
        if (host.empty() && PermittedName(name)) host = name;
    }
    // An IPv6 literal needs brackets in a URL: 2001:db8::5 becomes [2001:db8::5].
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    const std::string url =
        FormatText("https://%s:%d/%s/", host.c_str(), https->port(), token.c_str());
    routes.OfferHttps(url, authority.rootFingerprint);
    shown += "Over HTTPS, once the phone trusts Orvik's authority: " + url + "\n";
    // The warning appears only when options.newAuthority asked for a new authority and
    // KeepAuthority reports that one was made.
    if (made && options.newAuthority) {
        shown += "A new authority: phones that installed the old root must install this one.\n";
    }
    // The root's link uses the plain address, which a phone can open before it trusts the
    // authority.
    shown += "The authority's root, to install on the phone: " + plainAddress +
             "orvik-root.crt\nIts SHA-256 fingerprint, to compare: " + authority.rootFingerprint +
             "\n";
    // The authority is moved last, after its rootPem and rootFingerprint were read.
    state.authority = std::move(authority);
    return true;
}

// Renews the HTTPS certificate before it ends or once the machine's addresses have changed
// (a server may run for days, a laptop change networks); looked at every ten minutes.
void RenewIfDue(Https& https) {
    const auto tick = std::chrono::steady_clock::now();
    // The next look is moved ahead before the check, so a failed renewal is tried again only ten
    // minutes later; issuedFor and expires stay unchanged, so the renewal is still due then.
    if (tick < https.nextLook) return;
    https.nextLook = tick + std::chrono::minutes(10);
    const time_t now = std::time(nullptr);
    const std::vector<std::string> names = CertificateNames(https.given);
    if (!RenewalDue(now, https.expires, https.issuedFor, names)) return;
    ServerCertificate certificate;
    std::vector<std::string> leftOut;
    std::string why;
    // The server gets the new identity only after issuing succeeds; if either step fails, it keeps
    // showing the old certificate.
    if (!IssueServerCertificate(https.authority, names, now, 397, certificate, leftOut, why) ||
        !https.server->ReplaceIdentity({certificate.chainPem, certificate.keyPem}, why)) {
        Say("orvik: the HTTPS certificate was not renewed: " + why + "\n");
        return;
    }
    https.issuedFor = names;
    https.expires = certificate.expires;
    std::fputs("The HTTPS certificate was renewed.\n", stdout);
    std::fflush(stdout);
}

// The token kept beside the inventory, or a new one; false after saying why not.
bool TokenForRun(const ServeOptions& options, const std::string& path, ServeSettings& settings,
                 bool& changed) {
    std::string why;
    const TokenRead read = ReadTokenFile(path, settings, why);
    // Another user's file in a shared folder cannot be replaced, with a new token or without.
    const std::string blocked = read == TokenRead::Refused ? AnotherUsersToken(path) : "";
    if (!blocked.empty()) {
        Say("orvik: " + path + ": " + blocked + "\n");
        return false;
    }
    if (read == TokenRead::Refused && !options.newToken) {
        Say("orvik: " + path + ": " + why + "; remove it or start with --new-token\n");
        return false;
    }
    // A new token is made when the file gave no token that could be read, or when options.newToken
    // asks for one; changed then makes RunServer write the file.
    changed = read != TokenRead::Read || options.newToken;
    if (changed && !NewToken(settings.token, why)) {
        Say("orvik: no access token: " + why + "\n");
        return false;
    }
    return true;
}

}  // namespace

std::string ReachText(const std::string& host, int port) {
    if (Loopback(host)) {
        const std::vector<std::string> own = WildcardHosts(false);
        const std::string mine = own.empty() ? "this machine has no network address now"
                                             : "this machine is " + own.front();
        return FormatText(
            "A phone cannot open %s, this machine's own address (%s): to reach "
            "one, orvik --serve 0.0.0.0:%d\n",
            host.c_str(), mine.c_str(), port);
    }
    if (host == "0.0.0.0" || host == "::") {
        std::string all;
        for (const std::string& address : WildcardHosts(host == "::")) {
            all += (all.empty() ? "" : ", ") + address;
        }
        return "Every network this machine is on can reach the page, over plain HTTP: " +
               (all.empty() ? std::string("none now") : all) + "\n";
    }
    return "";
}

std::string PageAddress(const std::string& host, int port, const std::string& token) {
    if (host != "0.0.0.0" && host != "::") {
        return Url(host.find(':') != std::string::npos ? "[" + host + "]" : host, port, token);
    }
    std::vector<std::string> hosts = WildcardHosts(host == "::");
    if (hosts.empty()) hosts.push_back("127.0.0.1");
    return Url(hosts.front(), port, token);
}

int RunServer(const ServeOptions& options, const std::string& programPath) {
    // The stop signals arrive as a descriptor the loop polls, never in a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // The signals are blocked before signalfd is made, so they wait in the descriptor instead of
    // running their default action and ending the process.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a socket the client has closed then fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
    const int stopFd = signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);

    std::string errors;
    InventoryLock lock;
    ServedInventory served(programPath, options.configFile, options.inventoryFile);
    if (stopFd < 0 || !served.Load(lock, errors)) {
        Say(errors);
        return ExitFileCommand;
    }
    // HTTPS from the configuration when the command line does not ask for it.
    ServeOptions chosen = options;
    const std::string httpsSetting = served.Setting("Serve", "Https");
    // A negative httpsPort means the command line asked for no HTTPS, so the setting may fill it
    // in; a setting without an address shares the plain server's address.
    if (chosen.httpsPort < 0 && !httpsSetting.empty()) {
        const std::string wrong =
            ParseListenAddress(httpsSetting, chosen.httpsAddress, chosen.httpsPort);
        if (!wrong.empty()) {
            Say("orvik: the configuration's [Serve] Https = " + httpsSetting + ": " + wrong + "\n");
            return ExitFileCommand;
        }
        if (chosen.httpsAddress.empty()) chosen.httpsAddress = chosen.address;
    }
    const std::string tokenPath = TokenPathFor(served.path());
    ServeSettings settings;
    bool changed = false;
    if (!TokenForRun(options, tokenPath, settings, changed)) return ExitFileCommand;
    // Port 0 on the command line takes the port kept in the token file, so the page's address can
    // stay the same from run to run.
    const int port = options.port != 0 ? options.port : settings.port;
    PageRoutes routes(
        settings.token, [&served] { return served.Data(); },
        [&served](const std::string& body) { return served.Book(body); });
    const std::vector<std::string> given = NamesGiven(served.Setting("Serve", "Names"));
    HttpServer server(routes, ServerLimits{});
    server.AllowHostNames(HostNames(given));
    std::string why;
    if (!server.Listen(options.address, port, why)) {
        Say(FormatText("orvik: cannot listen on %s port %d: ", options.address.c_str(), port) +
            why + "\n");
        return ExitFileCommand;
    }
    // The file is rewritten when the token is new or the bound port differs, as when port 0 let
    // the system pick one.
    if (changed || settings.port != server.port()) {
        settings.port = server.port();
        if (!WriteTokenFile(tokenPath, settings, why)) {
            Say("orvik: cannot keep the access token: " + why + "\n");
            return ExitFileCommand;
        }
    }
    const std::string address = PageAddress(options.address, server.port(), settings.token);
    std::string shown = "Orvik serves " + std::string(served.path()) + "\nOpen " + address + "\n";
    shown += ReachText(options.address, server.port());
    Https https;
    if (chosen.httpsPort >= 0 &&
        !StartHttps(chosen, routes, settings.token, address, given, https, shown)) {
        return ExitFileCommand;
    }
    // The QR code and the Ctrl-C hint go out only when standard output is a terminal.
    if (isatty(STDOUT_FILENO)) {
        // A code of an address no phone can open would only mislead.
        if (!Loopback(options.address)) shown += QrHalfBlocks(address);
        shown += "Ctrl-C stops it.\n";
    }
    std::fputs(EscapeLines(shown).c_str(), stdout);
    std::fflush(stdout);
    if (https.server) {
        // The certificate was just issued, so the first look at renewal is ten minutes away.
        https.nextLook = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        HttpServer::RunAll({&server, https.server.get()}, stopFd, [&https] { RenewIfDue(https); });
    } else {
        server.Run(stopFd);
    }
    close(stopFd);
    // Under the lock still: the copy is written beside the file this run holds.
    Say(served.KeepWaitingHistory());
    // The lock is released only after the history has been kept.
    lock.Release();
    ConsoleAttach(nullptr);
    std::fputs("Orvik stopped serving.\n", stdout);
    return ExitOk;
}
