/*
 * Tests HostAllowed, which takes a request's Host value and the machine's names and decides
 * whether the request is answered. IP literals pass with or without a port, with IPv6 in brackets.
 * Names must equal one of the machine's names, ignoring case and a trailing dot. It also checks
 * the order of MachineNames: "localhost" comes first.
 */
#include "serve/host_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HostCheck, OnlyAnIpLiteralOrOneOfTheMachinesNamesIsAnswered) {
    const std::vector<std::string> names{"localhost", "pantry", "pantry.local"};
    // The refused cases show that the port must be digits, that only one colon may follow the
    // host, that a bracket must close around a real address, and that an empty value is refused.
    struct Case {
        const char* host;
        bool allowed;
    } cases[] = {
        {"127.0.0.1:8080", true},
        {"192.168.1.20", true},
        {"[::1]:8080", true},
        {"[fe80::1]", true},
        {"localhost:8080", true},
        {"Pantry.Local.:8080", true},
        {"PANTRY", true},
        // A name someone else's DNS points here: the rebinding this check stops.
        {"evil.example", false},
        {"evil.example:8080", false},
        {"pantry.evil.example", false},
        {"localhost.evil.example", false},
        {"127.0.0.1.evil.example", false},
        {"[::1", false},
        {"[::1]x", false},
        {"[not-an-address]", false},
        {"127.0.0.1:80:80", false},
        {"127.0.0.1:", false},
        {"127.0.0.1:port", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HostAllowed(c.host, names), c.allowed) << c.host;
}

TEST(HostCheck, TheMachinesNamesIncludeLocalhostAndItsDotLocalName) {
    const std::vector<std::string> names = MachineNames();
    ASSERT_GE(names.size(), 1u);
    EXPECT_EQ(names.front(), "localhost");
    // When a third name exists, it is the second name's first label plus ".local"; for example
    // "pantry.lan" gives "pantry.local".
    if (names.size() > 2) {
        EXPECT_EQ(names[2], names[1].substr(0, names[1].find('.')) + ".local");
    }
}

}  // namespace
