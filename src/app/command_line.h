// The command line, read before anything touches the terminal or a file.
#pragma once
#include <string>

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // --config FILE: read this configuration file instead of searching; "" when not given.
    std::string configFile;
    // FILE: the inventory file for this run, used as given; "" when not given.
    std::string inventoryFile;
    // --no-mouse: leave mouse reporting off.
    bool noMouse = false;
    // For Error: the lines for the standard error stream.
    std::string error;
};

// Reads the options; a configuration file named there must be readable.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Hands what the command line names to the start-up.
void UseCommandLine(const CommandLine& commandLine);

extern const char kHelpText[];
