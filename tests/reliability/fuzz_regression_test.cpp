// Replays every input a fuzzer once failed on (tests/data/fuzz/<target>/) through the check the
// fuzzer runs, so the fault stays mended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "reliability/fuzz_checks.h"

namespace {

using Check = std::string (*)(FuzzWorkspace&, std::string_view);

// Adapts the decoder check, which uses no files, to the Check signature so it can sit in the same
// table; the workspace is ignored.
std::string CheckKeyDecoder(FuzzWorkspace&, std::string_view bytes) {
    return CheckKeyDecoderBytes(bytes);
}
std::string CheckHistory(FuzzWorkspace&, std::string_view bytes) {
    return CheckHistoryBytes(bytes);
}

// One fuzz target: its directory under tests/data/fuzz, which also names the test instance, and
// the check its fuzzer runs.
struct Target {
    const char* name;
    Check check;
};

class FuzzRegression : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegression, EveryKeptInputPassesTheFuzzersCheck) {
    const Target& target = GetParam();
    std::filesystem::path dir = std::filesystem::path(ORVIK_TEST_DATA) / "fuzz" / target.name;
    // One workspace serves every kept input of the target, so each check must set up the files and
    // state it needs itself.
    FuzzWorkspace ws;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(target.check(ws, bytes), "") << entry.path().filename();
        ++replayed;
    }
    // An empty directory would otherwise pass with no check run.
    EXPECT_GT(replayed, 0) << "no inputs kept in " << dir;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression,
                         ::testing::Values(Target{"inventory_file", CheckInventoryBytes},
                                           Target{"config_file", CheckConfigBytes},
                                           Target{"program_keys", CheckKeyBytes},
                                           Target{"key_decoder", CheckKeyDecoder},
                                           Target{"damaged_inventory", CheckDamagedKeyBytes},
                                           Target{"print_file", CheckPrintBytes},
                                           Target{"history_line", CheckHistory}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// Names from a damaged file may hold line ends; shown, they stay on their row as characters.
TEST(DamagedText, LineEndsFromDataStayCellsAndTheProgramsOwnStillEndLines) {
    ConsoleReset();
    GotoXY(3, 5);
    // Line ends passed as arguments are stored as cells. From column 3, the five cells of
    // "a\nb\rc" reach column 8, and PutText's "\n" adds one more, giving 9 on row 5.
    Print("%s", "a\nb\rc");
    PutText("\n");
    EXPECT_EQ(WhereY(), 5);
    EXPECT_EQ(WhereX(), 9);
    EXPECT_EQ(CellText(ScreenImage(), 5, 3, 4), "a\nb\r");
    // A line end in the format text itself still ends the row, moving to column 1 of row 6.
    Print("end\n");
    EXPECT_EQ(WhereY(), 6);
    EXPECT_EQ(WhereX(), 1);
}

}  // namespace
