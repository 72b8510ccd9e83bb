// The import fuzz target's seeds through its check, so the check itself runs in every test build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "exchange/exchange_fuzz_check.h"

namespace {

TEST(ExchangeFuzzSeeds, EverySeedPassesTheFuzzersCheck) {
    const std::filesystem::path dir = std::filesystem::path(ORVIK_TEST_DATA) / ".." / ".." /
                                      "fuzz" / "corpus" / "exchange_import";
    FuzzWorkspace ws;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(CheckImportBytes(ws, bytes), "") << entry.path().filename();
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
