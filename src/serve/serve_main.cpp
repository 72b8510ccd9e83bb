// orvik-serve: the phone page's server, which `orvik --serve` runs beside itself.
#include <cstdio>
#include <string>

#include "core/command_args.h"
#include "core/exit_status.h"
#include "core/text_format.h"
#include "platform/self_path.h"
#include "serve/serve_app.h"
#include "serve/serve_options.h"

namespace {

// The configuration is the orvik program's: `orvik --serve` passes its own path as argv[0]; run
// by itself, the orvik beside this program stands in.
std::string ProgramPath(const char* argv0) {
    std::string path = argv0 ? argv0 : "";
    if (path.find('/') == std::string::npos) {
        const std::string running = RunningProgramPath();
        if (!running.empty()) path = running;
    }
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name == "orvik-serve") path.resize(path.size() - std::string("-serve").size());
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const ServeOptions options = ParseServeOptions(argc, argv);
    switch (options.action) {
        case ServeOptions::Action::Help:
            return AnswerAndEnd(kServeHelpText);
        case ServeOptions::Action::Version:
            return AnswerAndEnd(std::string("orvik-serve ") + ORVIK_VERSION + "\n");
        case ServeOptions::Action::Error:
            return RefuseAndEnd(options.error);
        default:
            break;
    }
    return RunServer(options, ProgramPath(argv[0]));
}
