/*
 * Decides whether a request's Host header names this machine. MachineNames builds the allowed list
 * once: "localhost", the host name, and that name's first label under .local, all in lower case.
 * HostAllowed takes any IPv4 or bracketed IPv6 literal without consulting the list; any other name
 * is accepted only when it matches a list entry.
 */
#include "serve/host_check.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <climits>

namespace {

// Accepts one to five ASCII digits; an empty port, such as in "box.local:", is refused.
bool Port(std::string_view text) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::string LowerName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

std::vector<std::string> MachineNames() {
    std::vector<std::string> names{"localhost"};
    char own[HOST_NAME_MAX + 1] = {};
    // Passing one byte less than the buffer keeps the last byte zero, so the name is terminated
    // even when it is truncated. For example, "Box.Lan" adds "box.lan" and "box.local".
    if (gethostname(own, sizeof own - 1) == 0 && own[0] != '\0') {
        const std::string name = LowerName(own);
        names.push_back(name);
        // A fully qualified name's first label is what .local announces.
        names.push_back(name.substr(0, name.find('.')) + ".local");
    }
    return names;
}

bool HostAllowed(std::string_view host, const std::vector<std::string>& names) {
    std::string_view name = host;
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view rest = host.substr(close + 1);
        // After the closing bracket only nothing or ":" with digits may follow, so "[::1]:8080"
        // passes and "[::1]x" does not.
        if (!rest.empty() && !(rest.front() == ':' && Port(rest.substr(1)))) return false;
        in6_addr address{};
        return inet_pton(AF_INET6, std::string(host.substr(1, close - 1)).c_str(), &address) == 1;
    }
    // The split is at the first colon, so an unbracketed IPv6 literal such as "fe80::1" is
    // refused: ":1" is not all digits.
    const size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
        if (!Port(host.substr(colon + 1))) return false;
        name = host.substr(0, colon);
    }
    in_addr address{};
    if (inet_pton(AF_INET, std::string(name).c_str(), &address) == 1) return true;
    // A single trailing dot is dropped, so "Box.local.:8080" compares as "box.local".
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    const std::string lower = LowerName(name);
    for (const std::string& known : names) {
        if (!known.empty() && lower == known) return true;
    }
    return false;
}
