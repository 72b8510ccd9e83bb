#include "store/config_file.h"

#include <cstring>

#include "core/state.h"

void ReadConfigurationFile(const char*) {}
void AddConfigEntry(const char*, char*, char*, int) {}
char* db_strdup(const char* text) { return strdup(text); }
const char* ConfigLookup(const char*, const char*, const char* fallback) { return fallback; }
int ConfigLookupNumber(const char*, const char*, int fallback) { return fallback; }
void ConfigFree() {}
std::string ConfigFileNameFor(const std::string& programPath) { return programPath + ".cfg"; }
int ComposeInventoryPath() { return 1; }
int ComposePrintPath() { return 1; }
