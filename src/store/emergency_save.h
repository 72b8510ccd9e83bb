// Keeps unsaved work when the terminal goes away: a copy beside the inventory file, never over it.
#pragma once
#include <string>

// The emergency copy's name: the inventory file's name with ".save" appended.
std::string EmergencyCopyPath();

// Writes the inventory in memory to the emergency copy when there are unsaved changes. True when
// a copy was written.
bool WriteEmergencyCopy();

// Has WriteEmergencyCopy run when SIGHUP or SIGTERM ends the program (from the program's own
// code once the signal has been noted, never inside the handler).
void ArmEmergencyCopy();

// At start-up: the emergency copy's name when one newer than the inventory file exists, so that
// the user can be told where the earlier run's changes are kept; else "".
std::string NewerEmergencyCopy();
