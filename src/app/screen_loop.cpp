#include "app/screen_loop.h"

#include <cstdio>
#include <cstdlib>

#include "core/exit_status.h"
#include "platform/console.h"

void RunScreens(std::span<const ScreenEntry> screens, ScreenCode first) {
    ScreenCode code = first;
    while (code != ScreenCode::Quit) {
        const ScreenEntry* next = nullptr;
        for (const ScreenEntry& entry : screens) {
            if (entry.code == code) next = &entry;
        }
        if (!next) {
            ConsoleClose();
            std::fprintf(stderr, "Abnormal program termination\n");
            std::exit(ExitInternal);
        }
        code = next->enter();
    }
}
