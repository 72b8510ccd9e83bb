// The mouse through the whole program: reports as the terminal sends them, on the cell grid.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/harness.h"
#include "support/program_reset.h"

namespace {

class MouseProgram : public ProgramTest {};

TEST_F(MouseProgram, ReportingIsAskedForUnlessTheCommandLineOrTheConfigurationSaysNo) {
    struct Case {
        const char* config;
        bool noMouse;
        bool on;
    } cases[] = {
        {"", false, true},
        {"Mouse = 1\n", false, true},
        {"Mouse = 0\n", false, false},
        {"Mouse = off\n", false, false},
        {"Mouse = No\n", false, false},
        {"Mouse = yes\n", false, true},
        {"Mouse = sometimes\n", false, true},
        {"", true, false},
        {"Mouse = 1\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + (c.noMouse ? " --no-mouse" : ""));
        backend = ScriptedBackend();
        ResetProgram(&backend);
        WriteConfig(std::string("[Display]\nPromptDelay=0\n") + c.config);
        std::vector<const char*> argv = {"orvik"};
        if (c.noMouse) argv.push_back("--no-mouse");
        UseCommandLine(ParseCommandLine(int(argv.size()), argv.data()));
        EXPECT_EQ(Run("F10 \"q\""), 0);
        EXPECT_EQ(backend.mouse(), c.on);
    }
}

}  // namespace
