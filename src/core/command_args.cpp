/*
 * Reads the arguments that orvik and orvik-serve share. TakeCommonArg classifies one argv entry
 * and, for a separate value, moves i past it; ValueOption does the same for a program's own
 * options. The end helpers write help or version text to standard output, or a refusal to standard
 * error, and return the exit status.
 */
#include "core/command_args.h"

#include <cstdio>
#include <cstring>

#include "core/exit_status.h"
#include "core/text_format.h"

ArgTaken TakeCommonArg(int& i, int argc, const char* const* argv, CommonArgs& args,
                       std::string& refusal) {
    const std::string arg = argv[i];
    // An operand is anything after "--", a lone "-", an empty string, or a word not starting with
    // '-'. Only one is accepted, and the second is refused before the emptiness check, so an empty
    // second argument reads as unexpected.
    if (args.optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
        if (args.fileGiven) {
            refusal = "unexpected argument '" + arg + "'";
            return ArgTaken::Refused;
        }
        if (arg.empty()) {
            refusal = "the inventory file's name is empty";
            return ArgTaken::Refused;
        }
        args.inventoryFile = arg;
        args.fileGiven = true;
        return ArgTaken::Taken;
    }
    // Once this is set, a later "--" is also taken as an operand, because the first test catches
    // it.
    if (arg == "--") {
        args.optionsEnd = true;
        return ArgTaken::Taken;
    }
    if (arg == "-h" || arg == "--help") return ArgTaken::Help;
    if (arg == "-V" || arg == "--version") return ArgTaken::Version;
    if (arg == "-c" || arg == "--config") {
        if (i + 1 == argc) {
            refusal = "option '" + arg + "' needs a file name";
            return ArgTaken::Refused;
        }
        args.configFile = argv[++i];
        args.configGiven = true;
        return ArgTaken::Taken;
    }
    // Covers "-cFILE" and "--config=FILE". For example, "-cmy.cfg" gives "my.cfg" from index 2,
    // and "--config=my.cfg" has '-' at index 1, so the name is taken after the nine characters of
    // "--config=".
    if (arg.rfind("--config=", 0) == 0 || arg.rfind("-c", 0) == 0) {
        args.configFile = arg.substr(arg[1] == 'c' ? 2 : std::strlen("--config="));
        args.configGiven = true;
        return ArgTaken::Taken;
    }
    return ArgTaken::NotCommon;
}

// For example, with name "--months", the argument "--months=6" yields "6" and returns 1,
// "--months" as the last argument returns -1, and "--monthsx" returns 0 because the prefix needs
// the '='.
int ValueOption(const std::string& arg, const char* name, int& i, int argc, const char* const* argv,
                std::string& value) {
    const std::string option = name;
    if (arg == option) {
        if (i + 1 == argc) return -1;
        value = argv[++i];
        return 1;
    }
    if (arg.rfind(option + "=", 0) != 0) return 0;
    value = arg.substr(option.size() + 1);
    return 1;
}

std::string RefusalText(const std::string& what) {
    return "orvik: " + what + "\nTry 'orvik --help'.\n";
}

int StatusAfterOutput(int status) {
    // A failed flush, such as a closed pipe or a full disk, turns even a success into
    // ExitOutputFailed, so lost output is not reported as done.
    return std::fflush(stdout) == 0 ? status : ExitOutputFailed;
}

int AnswerAndEnd(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return StatusAfterOutput(ExitOk);
}

int RefuseAndEnd(const std::string& error) {
    // The refusal may repeat user arguments, so it passes through EscapeLines before reaching
    // standard error.
    std::fputs(EscapeLines(error).c_str(), stderr);
    return ExitUsage;
}
