// The configuration file: sections of key = value lines, read once at start-up.
#pragma once
#include <string>
#include <vector>

struct ConfigEntry {
    ConfigEntry* next;
    const char* section;  // shared by the entries of one section
    char* key;
    char* value;
    int line;
};

// Reads and parses the file; a file that cannot be opened or read leaves no entries and returns
// "". A file that is no regular file, or larger than 1 MiB, is not read: the reason is returned.
std::string ReadConfigurationFile(const char* name);
// Why the file cannot be the configuration: the system's reason, or that it is no regular file
// or too large; "" when it can be read.
std::string ConfigFileProblem(const char* name);
// Appends an entry at the tail; takes ownership of key and value (and of section, when it is not
// the previous entry's section).
void AddConfigEntry(const char* section, char* key, char* value, int line);
// A heap copy; out of memory ends the process with status 255.
char* db_strdup(const char* text);
// The first entry (in file order) with this section and key, else the default.
const char* ConfigLookup(const char* section, const char* key, const char* fallback);
// The number the value's leading decimal digits form, at most 3600 (an hour of seconds), else
// the default.
int ConfigLookupNumber(const char* section, const char* key, int fallback);
// A setting that is on or off: a number (0 is off), or yes/no, on/off, true/false in any case;
// anything else, or no entry, gives the default.
bool ConfigLookupSwitch(const char* section, const char* key, bool fallback);
// Releases every entry.
void ConfigFree();

// Makes the configuration reader's allocations fail from the given one on (1 = the next);
// 0 clears it. Tests only.
void ConfigFailAllocationAfter(int count);

// The configuration file beside the program: the program's path with the extension of its last
// component replaced by ".cfg" (appended when the last component has none).
std::string ConfigFileNameFor(const std::string& programPath);

// Where a configuration file is looked for, in order: beside the program, then the user's own
// ($XDG_CONFIG_HOME/orvik/orvik.cfg, else ~/.config/orvik/orvik.cfg). The environment's values
// come as arguments, null when unset.
std::vector<std::string> ConfigSearchOrder(const std::string& programPath,
                                           const char* xdgConfigHome, const char* home);
// The configuration file for this run: the one named on the command line, else the first of the
// search order that exists; "" when there is none.
std::string ConfigFileToRead(const std::string& programPath);

// The user's home directory: $HOME, else the password entry's; "" when neither is known.
std::string UserHome();
// A value that is "~" or begins with "~/" gets home in place of the "~" (when home is known).
std::string ExpandHome(const std::string& value, const std::string& home);
// Directory, a "/" unless it ends in "/" or "\", and the file name (an absolute file name stands
// alone); the file name's extension (after its last ".", not a leading one) is replaced by the
// given one, and an empty file name is "SHOPLIST".
std::string ComposeFileName(const std::string& directory, const std::string& fileName,
                            const char* extension, const std::string& home);

// Compose inventoryPath / printPath from the configuration (inventoryPath is the file named on
// the command line, as given, when there is one); 1, or 0 when the system could not take it.
int ComposeInventoryPath();
int ComposePrintPath();
