// Keeps unsaved work when the terminal goes away: a copy beside the inventory file, never over it.
#pragma once
#include <string>

// The emergency copy's name: the inventory file's name with ".save" appended.
std::string EmergencyCopyPath();

// Writes the inventory in memory to the emergency copy when there are unsaved changes; called
// when SIGHUP or SIGTERM ends the program. True when a copy was written.
bool WriteEmergencyCopy();

// Arms WriteEmergencyCopy for the signals that end the program.
void ArmEmergencyCopy();

// At start-up: the emergency copy's name when one newer than the inventory file exists, so that
// the user can be told where the earlier run's changes are kept; else "".
std::string NewerEmergencyCopy();
