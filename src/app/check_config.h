// orvik --check-config: what the configuration file gives, and every line of it that is not
// used as written, so that a mistyped key does not go unnoticed.
#pragma once
#include <string>
#include <vector>

#include "core/session.h"

// Reads the configuration as a run would (the file named by --config, else the first found)
// and puts the report in out: the file used, or where one was looked for; the inventory and
// print files; then each unknown section or key, value not used as written, key given again
// and line without '=', with its line number. 0 when there is nothing to report, else 1.
int CheckConfiguration(Session& session, const std::string& programPath, std::string& out);
// The files a run of the program at programPath uses, as lines for --help: the configuration
// files read (earliest first), the inventory file and the print file.
std::string FilesOfThisRun(Session& session, const std::string& programPath);
// The configuration's first line that is not used as written, as the start tells it: the file,
// the line and what is wrong, then the known name it may have meant and where to learn more.
// Empty when every line is used as written.
std::vector<std::string> FirstConfigurationProblem(const Session& session);
