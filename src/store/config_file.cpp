#include "store/config_file.h"

void ConfigFree() {}
