// The booking request fuzz target's seeds through its check, so the check runs in every test build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "serve/trip_fuzz_check.h"

namespace {

TEST(TripFuzzSeeds, EverySeedPassesTheFuzzersCheck) {
    const std::filesystem::path dir =
        std::filesystem::path(ORVIK_TEST_DATA) / ".." / ".." / "fuzz" / "corpus" / "trip_request";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(trip_check::CheckTripBytes(bytes), "") << entry.path().filename();
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
