// Where orvik-serve listens, as --serve names it.
#include "serve/serve_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ServeOptions, ListenAddresses) {
    struct Case {
        std::string text;
        std::string address;
        int port;
        std::string why;
    } cases[] = {
        {"8080", "127.0.0.1", 8080, ""},
        {"0", "127.0.0.1", 0, ""},
        {"0.0.0.0:80", "0.0.0.0", 80, ""},
        {"192.168.1.20:65535", "192.168.1.20", 65535, ""},
        {"[::1]:8080", "::1", 8080, ""},
        {"[::]:1", "::", 1, ""},
        {"65536", "", 0, "the port is a number"},
        {"-1", "", 0, "the port is a number"},
        {"80a", "", 0, "the port is a number"},
        {"", "", 0, "the port is a number"},
        {"localhost:80", "", 0, "not an IPv4 address"},
        {"1.2.3:80", "", 0, "not an IPv4 address"},
        {"::1:80", "", 0, "not an IPv4 address"},
        {"[::1]", "", 0, "[ADDRESS]:PORT"},
        {"[nope]:80", "", 0, "not an IPv6 address"},
    };
    for (const Case& c : cases) {
        std::string address = "127.0.0.1";
        int port = -7;
        const std::string why = ParseListenAddress(c.text, address, port);
        if (c.why.empty()) {
            EXPECT_EQ(why, "") << c.text;
            EXPECT_EQ(address, c.address) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
        }
    }
}

TEST(ServeOptions, CommandLine) {
    auto parse = [](std::vector<const char*> words) {
        words.insert(words.begin(), "orvik");
        return ParseServeOptions(int(words.size()), words.data());
    };
    ServeOptions o = parse({"-c", "my.cfg", "--serve", "0.0.0.0:9000", "--new-token", "x.orv"});
    ASSERT_EQ(o.action, ServeOptions::Action::Serve) << o.error;
    EXPECT_EQ(o.address, "0.0.0.0");
    EXPECT_EQ(o.port, 9000);
    EXPECT_TRUE(o.newToken);
    EXPECT_EQ(o.configFile, "my.cfg");
    EXPECT_EQ(o.inventoryFile, "x.orv");
    EXPECT_EQ(parse({"x.orv"}).action, ServeOptions::Action::Error);
    EXPECT_EQ(parse({"--serve", "1", "--export", "csv"}).action, ServeOptions::Action::Error);
    EXPECT_EQ(parse({"--serve", "1", "a", "b"}).action, ServeOptions::Action::Error);
}

}  // namespace
