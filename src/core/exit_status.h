// Exit statuses of the program.
#pragma once

enum ExitStatus : int {
    ExitOk = 0,
    ExitDisplay = 1,       // the display cannot be used; also the out-of-heap report
    ExitOutputFailed = 1,  // standard output could not be written (help, version, a report)
    ExitStartFailed = 2,   // the inventory could not be loaded
    ExitUsage = 2,         // a wrong option or argument, or a named configuration unreadable
    ExitFileCommand = 2,   // an export, import, list or print that could not be done
    ExitInternal = 3,      // an internal abnormal termination
    ExitConfigMemory = 255,
};
