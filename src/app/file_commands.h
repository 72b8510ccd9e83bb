// The commands that work on the inventory file without the full screen: export, import, the
// shopping list on standard output and the print file.
#pragma once
#include <string>

#include "app/command_line.h"
#include "platform/backend.h"

struct AppState;

// Runs the command line's file command; the backend gives only today's date, the display stays
// closed. Messages go to standard error. Returns the exit status. Cold: a one-shot command, its
// code kept apart from the screens' so it is not resident in every session.
[[gnu::cold]] int RunFileCommand(AppState& app, const CommandLine& commandLine,
                                 const std::string& programPath, Backend* backend);

// Writes the shopping list of store (1 to 5) to fd: as text exactly as the print file would hold
// it, or in one of the list formats. Messages for standard error go to errors. An exit status.
int ListShoppingList(AppState& app, const std::string& programPath, int store, int fd,
                     std::string& errors, ListFormat format = ListFormat::Text);

// Writes the shopping list of store (1 to 5) to the print file, replacing it. An exit status.
// On success done, when given, receives a line saying what was written where.
int PrintShoppingListFile(AppState& app, const std::string& programPath, int store,
                          std::string& errors, std::string* done = nullptr);

// Replaces this process with orvik-serve, found beside the program, given the same arguments
// (argv[0] the program's path, whose configuration it reads). Returns only on failure, with the
// exit status, after a line on standard error.
int ExecServer(const std::string& programPath, char** argv);
