// Which Host a request may name: a page reached through any other name could be a rebinding of
// that name to this machine by someone else's page, which the browser would let read the answers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// A host name as names compare: ASCII letters in lower case (DNS names ignore case).
std::string LowerName(std::string_view name);

// localhost and this machine's own names: its host name, and that name under .local as the
// local network announces it; lower case.
std::vector<std::string> MachineNames();

// Whether host (a Host header: a name or an IP literal, with a port or without) is an IP
// literal or one of names, in any case, with or without a final dot.
bool HostAllowed(std::string_view host, const std::vector<std::string>& names);
