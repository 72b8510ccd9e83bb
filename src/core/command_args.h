// What orvik and orvik-serve read alike from their command lines, and how they end after writing
// to standard output.
#pragma once
#include <optional>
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

// Where a common argument ends the reading (help, version, a refusal), the whole answer of a
// parser whose result T has an action Help, Version or Error, an error text and the files: help
// names the files of the arguments read before it.
template <class T>
std::optional<T> EndAtCommonArg(ArgTaken read, const std::string& refusal,
                                const CommonArgs& common) {
    if (read != ArgTaken::Refused && read != ArgTaken::Help && read != ArgTaken::Version) {
        return std::nullopt;
    }
    T answer;
    answer.action = read == ArgTaken::Help      ? T::Action::Help
                    : read == ArgTaken::Version ? T::Action::Version
                                                : T::Action::Error;
    if (read == ArgTaken::Refused) {
        answer.error = RefusalText(refusal);
    } else {
        answer.configFile = common.configFile;
        answer.inventoryFile = common.inventoryFile;
    }
    return answer;
}

// status, or the status of a failed write when standard output could not take what was written.
int StatusAfterOutput(int status);

// The ends both programs share: text (the help, the version line) on standard output, or a
// refused command line's lines on standard error. Each returns the exit status.
int AnswerAndEnd(const std::string& text);
int RefuseAndEnd(const std::string& error);
