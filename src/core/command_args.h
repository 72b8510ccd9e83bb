// What orvik and orvik-serve read alike from their command lines, and how they end after writing
// to standard output.
#pragma once
#include <string>

// The arguments both programs take the same way: the inventory named (one operand), "--", help,
// version and the configuration file.
struct CommonArgs {
    std::string inventoryFile;
    bool fileGiven = false;
    std::string configFile;
    bool configGiven = false;
    bool optionsEnd = false;
};

enum class ArgTaken { Taken, Help, Version, NotCommon, Refused };

// Reads argv[i] (and its value, moving i on) when it is one of the common arguments; refusal says
// why one was refused.
ArgTaken TakeCommonArg(int& i, int argc, const char* const* argv, CommonArgs& args,
                       std::string& refusal);

// An option that takes a value, as "--name value" or "--name=value": 1 when arg is it and value
// holds it, -1 when the value is missing, 0 when arg is another option.
int ValueOption(const std::string& arg, const char* name, int& i, int argc, const char* const* argv,
                std::string& value);

// The lines for standard error of a refused command line.
std::string RefusalText(const std::string& what);

// status, or the status of a failed write when standard output could not take what was written.
int StatusAfterOutput(int status);

// The ends both programs share: text (the help, the version line) on standard output, or a
// refused command line's lines on standard error. Each returns the exit status.
int AnswerAndEnd(const std::string& text);
int RefuseAndEnd(const std::string& error);
