#include "platform/heap.h"

#include <cstdlib>
#include <cstring>

#include "platform/console.h"

namespace {
const char* failModule = nullptr;
int failSite = 0;
}  // namespace

void FailAllocationAt(const char* module, int site) {
    failModule = module;
    failSite = site;
}

bool AllocationShouldFail(HeapSite at) {
    return failModule && at.site == failSite && std::strcmp(at.module, failModule) == 0;
}

void OutOfHeap(HeapSite at) {
    ClearScreen();
    GotoXY(1, 1);
    Print("Orvik ran out of heap at line %d in file %s\n", at.site, at.module);
    ReadKeyOrClick();
    // Give the terminal back so the user is not left with a broken one; nothing is saved.
    if (Backend* b = ConsoleBackend()) b->Close();
    std::exit(1);
}
