#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "platform/terminal_backend.h"

namespace {

// The original platform always passed the full path; started through the search path, argv[0]
// has no directory, so the program's real location is used instead.
std::string ProgramPath(const char* argv0) {
    std::string path = argv0 ? argv0 : "";
    if (path.find('/') != std::string::npos) return path;
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) return std::string(buf, size_t(n));
    return path;
}

constexpr const char* kHelp =
    "Usage: orvik [--help | --version]\n"
    "\n"
    "Orvik The Shopping Assistant plans and follows a household's grocery shopping in a\n"
    "full-screen terminal of at least 80 columns and 25 rows. It keeps an inventory of up to\n"
    "250 items, recommends what to buy before the next trip, walks you through up to five\n"
    "stores with running totals, and writes the shopping list to a print file.\n"
    "\n"
    "Files:\n"
    "  SHOPLIST.ORV  the inventory (binary), in the working directory unless configured;\n"
    "                created when missing\n"
    "  SHOPLIST.PRN  the shopping list written by the print command (plain text)\n"
    "  orvik.cfg     the configuration file (optional), see below\n"
    "  SHOPLIST.ORV.save  changes not yet saved when the terminal went away (hang-up\n"
    "                or SIGTERM), or kept aside by Save because another program had\n"
    "                changed the inventory file; the next start tells you about it.\n"
    "                To take it into use: mv SHOPLIST.ORV.save SHOPLIST.ORV\n"
    "  SHOPLIST.ORV.bak   the inventory as loaded, kept by a run's first save;\n"
    "                to go back: mv SHOPLIST.ORV.bak SHOPLIST.ORV\n"
    "  SHOPLIST.ORV.lock  held while Orvik runs: one Orvik per inventory file\n"
    "\n"
    "Configuration file: the program's path with the extension of its file name replaced\n"
    "by \".cfg\", or with \".cfg\" appended when the file name has none (./orvik reads\n"
    "./orvik.cfg). Its keys:\n"
    "  [Inventory]  Directory = DIR   FileName = NAME   (the inventory file is NAME.ORV)\n"
    "  [PrintFile]  Directory = DIR   FileName = NAME   (the print file is NAME.PRN)\n"
    "  [Display]    PromptDelay = SECONDS               (how long a message stays up)\n"
    "\n"
    "Keys:\n"
    "  F1              help for what you are doing\n"
    "  F10             the menu: Recommend, Clear, Save, Quit, Options, About\n"
    "  F9              go to the shop screen and back; in forms and menus: cancel\n"
    "  Up, Down, PgUp, PgDn, Home, End   move through the list\n"
    "  Space           put an item on the list or take it off; in a store: buy it\n"
    "  Right/+, Left/- more or fewer to buy\n"
    "  Enter, Tab      next item on the list; in forms: next field\n"
    "  Shift+Tab       previous field\n"
    "  Alt+letter      the field or menu choice with that first letter\n"
    "  Esc             cancel\n"
    "  Ctrl-Z          suspend Orvik; `fg' brings it back\n"
    "  Alt+1 ... Alt+0 (Esc, then a digit) act as F1 ... F10, for terminals that keep\n"
    "                  F1 or F10 for themselves\n"
    "\n"
    "Environment: ESCDELAY (milliseconds to wait after Esc; 25 when unset), NO_COLOR\n"
    "(highlights in reverse video instead of colours), TERM, LANG/LC_ALL/LC_CTYPE.\n"
    "\n"
    "Exit status: 0 after a normal quit, 1 when the display cannot be used, 2 when the\n"
    "inventory file cannot be loaded or another Orvik is using it (standard error\n"
    "names the file and the reason), 3 on an internal error.\n";

}  // namespace

int main(int argc, char** argv) {
    // Options are answered before anything touches the terminal or a file.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
            std::printf("orvik %s\n", ORVIK_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (arg[0] == '-') {
            std::fprintf(stderr, "orvik: unknown option '%s'\nTry 'orvik --help'.\n", arg);
        } else {
            std::fprintf(stderr, "orvik: unexpected argument '%s'\nTry 'orvik --help'.\n", arg);
        }
        return ExitUsage;
    }
    std::unique_ptr<Backend> backend = MakeTerminalBackend();
    return RunProgram(ProgramPath(argv[0]), backend.get());
}
