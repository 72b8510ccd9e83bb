#include "store/inventory_file.h"

int LoadInventory(const std::string&) { return 1; }
int SaveInventory() { return 1; }
int SaveChangesQuestion() { return -1; }
