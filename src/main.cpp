#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/check_config.h"
#include "app/command_line.h"
#include "app/file_commands.h"
#include "core/state.h"
#include "core/text_format.h"
#include "platform/terminal_backend.h"
#include "store/config_file.h"

namespace {

// The original platform always passed the full path; started through the search path, argv[0]
// has no directory, so the program's real location is used instead. The system names that one
// with every link resolved, so the session need not resolve it again.
std::string ProgramPath(const char* argv0, Session* session = nullptr) {
    std::string path = argv0 ? argv0 : "";
    if (path.find('/') != std::string::npos) return path;
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return path;
    path.assign(buf, size_t(n));
    if (session) KnowResolvedProgram(*session, path, path);
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    // Options are answered before anything touches the terminal or a file.
    CommandLine commandLine = ParseCommandLine(argc, argv);
    switch (commandLine.action) {
        case CommandLine::Action::Help: {
            std::fputs(kHelpText, stdout);
            Session session;
            UseCommandLine(session, commandLine);
            std::fputs("\n", stdout);
            std::fputs(EscapeLines(FilesOfThisRun(session, ProgramPath(argv[0], &session))).c_str(),
                       stdout);
            return std::fflush(stdout) == 0 ? ExitOk : ExitOutputFailed;
        }
        case CommandLine::Action::Version:
            std::printf("orvik %s\n", ORVIK_VERSION);
            return std::fflush(stdout) == 0 ? ExitOk : ExitOutputFailed;
        case CommandLine::Action::Error:
            std::fputs(EscapeLines(commandLine.error).c_str(), stderr);
            return ExitUsage;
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
        return std::fflush(stdout) == 0 ? status : ExitOutputFailed;
    }
    std::unique_ptr<Backend> backend = MakeTerminalBackend();
    if (commandLine.action != CommandLine::Action::Run) {
        return RunFileCommand(*state, commandLine, ProgramPath(argv[0], &state->session),
                              backend.get());
    }
    Screens screens(*state);
    return RunProgram(screens, ProgramPath(argv[0], &state->session), backend.get());
}
