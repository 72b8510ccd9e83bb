#include <gtest/gtest.h>

#include <string>

#include "serve/serve_app.h"

namespace {

TEST(ServeReach, LoopbackShowsTheWayToAPhoneAndEveryAddressIsNamedAsSuch) {
    const std::string loopback = ReachText("127.0.0.1", 8080);
    // rfind from position 0 tests that the text starts with the phrase.
    EXPECT_EQ(loopback.rfind("A phone cannot open 127.0.0.1, this machine's own address (", 0), 0u)
        << loopback;
    EXPECT_NE(loopback.find("): to reach one, orvik --serve 0.0.0.0:8080\n"), std::string::npos)
        << loopback;
    EXPECT_EQ(ReachText("::1", 8080).rfind("A phone cannot open ::1", 0), 0u);

    const std::string every = ReachText("0.0.0.0", 8080);
    EXPECT_EQ(
        every.rfind("Every network this machine is on can reach the page, over plain HTTP: ", 0),
        0u)
        << every;
    EXPECT_EQ(every.find("127.0.0.1"), std::string::npos) << every;

    EXPECT_EQ(ReachText("192.168.1.5", 8080), "");
}

}  // namespace
