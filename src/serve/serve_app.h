// orvik-serve from its options to its end: the inventory loaded and locked, the token, the
// address shown, the page served until a signal stops it.
#pragma once
#include <string>

#include "serve/serve_options.h"

// programPath is the orvik program's path (its configuration is found from it). An exit status.
int RunServer(const ServeOptions& options, const std::string& programPath);

// The addresses a phone may open for a server listening on address:port with token: the address
// itself, or for a wildcard address every one of this machine's except loopback (loopback when
// there is no other).
std::string PageAddress(const std::string& host, int port, const std::string& token);

// What the start says about where the page can be reached from (a line, or ""): a loopback
// address is none a phone can open, so the way to one; every address at once reaches every
// network the machine is on, which it names.
std::string ReachText(const std::string& host, int port);
