/*
 * Turns orvik-serve's command line into ServeOptions. Shared arguments go to the common argument
 * reader first, then the serve's own flags are read, and each [ADDRESS:]PORT value is checked by
 * ParseListenAddress. Any problem ends the parse at once with an Error result that carries the
 * refusal text. After the loop, the rules between options are checked: --serve is required,
 * --new-authority needs --https, and a missing HTTPS address falls back to the --serve one.
 */
#include "serve/serve_options.h"

#include <arpa/inet.h>

#include <cstring>

#include "core/command_args.h"

namespace {

// Every refusal takes this one form: the Error action, refusal text in error, and every other
// field left at its default.
ServeOptions Refused(const std::string& what) {
    ServeOptions refused;
    refused.action = ServeOptions::Action::Error;
    refused.error = RefusalText(what);
    return refused;
}

// Five digits at most keeps the later std::stol well clear of overflow. The 0..65535 range is the
// caller's check, so "99999" passes here and is refused there.
bool IsDigits(const std::string& text) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::string ParseListenAddress(const std::string& text, std::string& address, int& port) {
    std::string host;
    std::string number = text;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find("]:");
        if (close == std::string::npos) return "an IPv6 address is written [ADDRESS]:PORT";
        host = text.substr(1, close - 1);
        number = text.substr(close + 2);
        in6_addr v6{};
        if (inet_pton(AF_INET6, host.c_str(), &v6) != 1) return "not an IPv6 address";
    } else if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        number = text.substr(colon + 1);
        in_addr v4{};
        if (inet_pton(AF_INET, host.c_str(), &v4) != 1) {
            return "not an IPv4 address (write an IPv6 one as [ADDRESS]:PORT)";
        }
    }
    if (!IsDigits(number) || std::stol(number) > 65535)
        return "the port is a number from 0 to 65535";
    if (!host.empty()) address = host;
    port = int(std::stol(number));
    return "";
}

ServeOptions ParseServeOptions(int argc, const char* const* argv) {
    ServeOptions options;
    CommonArgs common;
    bool serveGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string refusal;
        const ArgTaken read = TakeCommonArg(i, argc, argv, common, refusal);
        // When the common reader's outcome ends the parse, the finished ServeOptions from
        // EndAtCommonArg is returned as it is.
        if (auto end = EndAtCommonArg<ServeOptions>(read, refusal, common)) return *end;
        if (read == ArgTaken::Taken) continue;
        const std::string arg = argv[i];
        std::string value;
        int valueGiven = 0;
        if (arg == "--new-token") {
            options.newToken = true;
        } else if (arg == "--new-authority") {
            options.newAuthority = true;
        } else if ((valueGiven = ValueOption(arg, "--https", i, argc, argv, value)) != 0) {
            if (valueGiven < 0) return Refused("option '--https' needs [ADDRESS:]PORT");
            const std::string wrong =
                ParseListenAddress(value, options.httpsAddress, options.httpsPort);
            if (!wrong.empty()) return Refused("--https " + value + ": " + wrong);
            // The continue skips the shared --serve handling below, which would otherwise parse
            // value again into the plain address.
            continue;
        } else if (arg == "-q" || arg == "--quiet" || arg == "--no-mouse") {
            // The full screen's own options mean nothing here.
        } else if ((valueGiven = ValueOption(arg, "--serve", i, argc, argv, value)) != 0) {
            if (valueGiven < 0) return Refused("option '--serve' needs [ADDRESS:]PORT");
        } else {
            return Refused("unknown option '" + arg + "' (with --serve)");
        }
        if (valueGiven > 0) {
            const std::string wrong = ParseListenAddress(value, options.address, options.port);
            if (!wrong.empty()) return Refused("--serve " + value + ": " + wrong);
            serveGiven = true;
        }
    }
    // address and port have defaults, so serveGiven is what records that --serve was actually
    // parsed.
    if (!serveGiven) return Refused("orvik-serve needs --serve [ADDRESS:]PORT");
    if (options.newAuthority && options.httpsPort < 0) {
        return Refused("option '--new-authority' goes with '--https'");
    }
    // This is done after the loop so that "--https 8443" given before --serve still takes the
    // final --serve address.
    if (options.httpsPort >= 0 && options.httpsAddress.empty()) {
        options.httpsAddress = options.address;
    }
    options.inventoryFile = common.inventoryFile;
    options.configFile = common.configFile;
    return options;
}

const char kServeHelpText[] =
    "Usage: orvik [-c FILE] --serve [ADDRESS:]PORT [--new-token]\n"
    "             [--https [ADDRESS:]PORT [--new-authority]] [INVENTORY]\n"
    "\n"
    "Serves the shop screen's job to a phone's browser: one page for the\n"
    "inventory, which keeps working with no connection in the store and books the\n"
    "trip into the inventory once it can reach Orvik again.\n"
    "\n"
    "  --serve [ADDRESS:]PORT  listen there (ADDRESS 127.0.0.1 unless given; a phone\n"
    "                     on the home network needs 0.0.0.0 or this machine's\n"
    "                     address; an IPv6 address is written [ADDRESS]:PORT). PORT\n"
    "                     0 takes the port of the last start, else a free one.\n"
    "  --new-token        replace the access token: addresses given out before stop\n"
    "                     working\n"
    "  --https [ADDRESS:]PORT  HTTPS there as well, with a certificate of Orvik's\n"
    "                     own authority, which can vouch only for home-network\n"
    "                     addresses and names (.local, .home.arpa); its root is\n"
    "                     offered on the plain page for phones to install\n"
    "  --new-authority    with --https: a new authority (phones must install its\n"
    "                     root again)\n"
    "  -c, --config FILE  read this configuration file instead of searching\n"
    "\n"
    "It prints the address to open, with the access token in it, and draws it as\n"
    "a QR code. The token and the port are kept in INVENTORY.serve (mode 600), so\n"
    "the address stays the same from one start to the next. The inventory is\n"
    "locked while it serves, as a full-screen Orvik locks it. Ctrl-C stops it.\n";
