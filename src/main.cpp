#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/check_config.h"
#include "app/command_line.h"
#include "app/file_commands.h"
#include "core/command_args.h"
#include "core/state.h"
#include "core/text_format.h"
#include "platform/self_path.h"
#include "platform/terminal_backend.h"
#include "store/config_file.h"

namespace {

// The original platform always passed the full path; started through the search path, argv[0]
// has no directory, so the program's real location is used instead. The system names that one
// with every link resolved, so the session need not resolve it again.
std::string ProgramPath(const char* argv0, Session* session = nullptr) {
    std::string path = argv0 ? argv0 : "";
    if (path.find('/') != std::string::npos) return path;
    const std::string running = RunningProgramPath();
    if (running.empty()) return path;
    if (session) KnowResolvedProgram(*session, running, running);
    return running;
}

}  // namespace

int main(int argc, char** argv) {
    // Options are answered before anything touches the terminal or a file.
    CommandLine commandLine = ParseCommandLine(argc, argv);
    switch (commandLine.action) {
        case CommandLine::Action::Help: {
            Session session;
            UseCommandLine(session, commandLine);
            return AnswerAndEnd(
                std::string(kHelpText) + "\n" +
                EscapeLines(FilesOfThisRun(session, ProgramPath(argv[0], &session))));
        }
        case CommandLine::Action::Version:
            return AnswerAndEnd(std::string("orvik ") + ORVIK_VERSION + "\n");
        case CommandLine::Action::Error:
            return RefuseAndEnd(commandLine.error);
        default:
            break;
    }
    // The phone page's server is a program of its own, so this one links none of its libraries.
    if (commandLine.action == CommandLine::Action::Serve)
        return ExecServer(ProgramPath(argv[0]), argv);
    // The run's state: made here and handed down, to the screens or to a command.
    auto state = std::make_unique<AppState>();
    UseCommandLine(state->session, commandLine);
    // Touches neither the terminal nor the inventory.
    if (commandLine.action == CommandLine::Action::CheckConfig) {
        std::string report;
        const int status =
            CheckConfiguration(state->session, ProgramPath(argv[0], &state->session), report);
        std::fputs(EscapeLines(report).c_str(), stdout);
        return StatusAfterOutput(status);
    }
    std::unique_ptr<Backend> backend = MakeTerminalBackend();
    if (commandLine.action != CommandLine::Action::Run) {
        return RunFileCommand(*state, commandLine, ProgramPath(argv[0], &state->session),
                              backend.get());
    }
    Screens screens(*state);
    return RunProgram(screens, ProgramPath(argv[0], &state->session), backend.get());
}
