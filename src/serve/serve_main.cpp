// orvik-serve: the phone page's server, which `orvik --serve` runs beside itself.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "core/exit_status.h"
#include "core/text_format.h"
#include "serve/serve_app.h"
#include "serve/serve_options.h"

namespace {

// The configuration is the orvik program's: `orvik --serve` passes its own path as argv[0]; run
// by itself, the orvik beside this program stands in.
std::string ProgramPath(const char* argv0) {
    std::string path = argv0 ? argv0 : "";
    if (path.find('/') == std::string::npos) {
        char buf[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) path.assign(buf, size_t(n));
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
            std::fputs(kServeHelpText, stdout);
            return std::fflush(stdout) == 0 ? ExitOk : ExitOutputFailed;
        case ServeOptions::Action::Version:
            std::printf("orvik-serve %s\n", ORVIK_VERSION);
            return std::fflush(stdout) == 0 ? ExitOk : ExitOutputFailed;
        case ServeOptions::Action::Error:
            std::fputs(EscapeLines(options.error).c_str(), stderr);
            return ExitUsage;
        default:
            break;
    }
    return RunServer(options, ProgramPath(argv[0]));
}
