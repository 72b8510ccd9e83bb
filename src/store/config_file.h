// The configuration file: sections of key = value lines, read once at start-up.
#pragma once
#include <string>
#include <vector>

#include "core/session.h"

// Reads and parses the file; a file that cannot be opened or read leaves no entries and returns
// "". A file that is no regular file, or larger than 1 MiB, is not read: the reason is returned.
std::string ReadConfigurationFile(Session& session, const char* name);
// Why the file cannot be the configuration: the system's reason, or that it is no regular file
// or too large; "" when it can be read.
std::string ConfigFileProblem(const char* name);
// Appends an entry; out of memory ends the process with status 255.
void AddConfigEntry(Session& session, const char* section, const char* key, const char* value,
                    int line);
// The first entry (in file order) with this section and key, else the default.
const char* ConfigLookup(const Session& session, const char* section, const char* key,
                         const char* fallback);
// The number the value's leading decimal digits form, at most 3600 (an hour of seconds), else
// the default.
int ConfigLookupNumber(const Session& session, const char* section, const char* key, int fallback);
// A setting that is on or off: a number (0 is off), or yes/no, on/off, true/false in any case;
// anything else, or no entry, gives the default.
bool ConfigLookupSwitch(const Session& session, const char* section, const char* key,
                        bool fallback);

// Where the reader's allocations fail for the tests (FailAllocationAt): the copies of a line's
// texts, and the entry that holds them.
constexpr const char* kConfigModule = "CONFIG";
constexpr int kConfigTextSite = 1;
constexpr int kConfigEntrySite = 2;

// The configuration file beside the program: the program's path with the extension of its last
// component replaced by ".cfg" (appended when the last component has none).
std::string ConfigFileNameFor(const std::string& programPath);

// Where configuration files are looked for, in order: the user's own ($XDG_CONFIG_HOME/orvik/
// orvik.cfg, else ~/.config/orvik/orvik.cfg); orvik/orvik.cfg in each folder of $XDG_CONFIG_DIRS
// (else /etc/xdg); the installation's own, etc/xdg/orvik/orvik.cfg beside the bin folder the
// program is installed in; then the one beside the program. The environment's values come as
// arguments, null when unset.
std::vector<std::string> ConfigSearchOrder(const std::string& programPath,
                                           const char* xdgConfigHome, const char* home,
                                           const char* xdgConfigDirs = nullptr);
// Tells the session where the program at programPath is with every link resolved, when the
// system has said so already; else the first search finds it, and later ones reuse it.
void KnowResolvedProgram(Session& session, const std::string& programPath,
                         const std::string& resolved);
// The configuration files for this run, earliest first: the one named on the command line alone,
// else every file of the search order that exists. Read in this order, they merge key by key,
// the earlier winning (a lookup takes the first entry).
std::vector<std::string> ConfigFilesToRead(const Session& session, const std::string& programPath);
// Reads the files of this run in order; "" when all could be read, else the first refused one's
// name and why (the settings read before it stay).
std::string ReadConfiguration(Session& session, const std::string& programPath,
                              std::string* refusedFile = nullptr);

// The user's home directory: $HOME, else the password entry's; "" when neither is known.
std::string UserHome();
// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else home/.local/share; ""
// when neither is known.
std::string UserDataHome(const std::string& home);
// A value that is "~" or begins with "~/" gets home in place of the "~" (when home is known); one
// that is "$XDG_DATA_HOME" or begins with "$XDG_DATA_HOME/" gets the user's data folder.
std::string ExpandHome(const std::string& value, const std::string& home);
// Directory, a "/" unless it ends in "/" or "\", and the file name (an absolute file name stands
// alone); the file name's extension (after its last ".", not a leading one) is replaced by the
// given one, and an empty file name is "SHOPLIST".
std::string ComposeFileName(const std::string& directory, const std::string& fileName,
                            const char* extension, const std::string& home);

// Compose inventoryPath / printPath from the configuration (inventoryPath is the file named on
// the command line, as given, when there is one); 1, or 0 when the system could not take it.
int ComposeInventoryPath(Session& session);
int ComposePrintPath(Session& session);
