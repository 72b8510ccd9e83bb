// The configuration file: sections of key = value lines, read once at start-up.
#pragma once
#include <string>

struct ConfigEntry {
    ConfigEntry* next;
    const char* section;  // shared by the entries of one section
    char* key;
    char* value;
    int line;
};

// Reads and parses the file; a file that cannot be opened leaves no entries and no message.
void ReadConfigurationFile(const char* name);
// Appends an entry at the tail; takes ownership of key and value (and of section, when it is not
// the previous entry's section).
void AddConfigEntry(const char* section, char* key, char* value, int line);
// A heap copy; out of memory ends the process with status 255.
char* db_strdup(const char* text);
// The first entry (in file order) with this section and key, else the default.
const char* ConfigLookup(const char* section, const char* key, const char* fallback);
// The leading decimal digits of the value, truncated to 16 bits, else the default.
int ConfigLookupNumber(const char* section, const char* key, int fallback);
// Releases every entry.
void ConfigFree();

// Makes the configuration reader's allocations fail from the given one on (1 = the next);
// 0 clears it. Tests only.
void ConfigFailAllocationAfter(int count);

// The configuration file beside the program: the program's path with the extension of its last
// component replaced by ".cfg" (appended when the last component has none).
std::string ConfigFileNameFor(const std::string& programPath);

// Compose inventoryPath / printPath from the configuration; 1, or 0 when longer than 38.
int ComposeInventoryPath();
int ComposePrintPath();
