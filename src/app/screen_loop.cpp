/*
 * Ends the program on an unknown screen code: the console is closed first, then it exits with
 * ExitInternal.
 */
#include "app/screen_loop.h"

#include <cstdio>
#include <cstdlib>

#include "core/exit_status.h"
#include "platform/console.h"

void UnknownScreen() {
    ConsoleClose();
    std::fprintf(stderr, "Abnormal program termination\n");
    std::exit(ExitInternal);
}
