#pragma once
#include "platform/heap.h"

// Fails the allocation at (module, site) while it lives, so no failure outlasts a test.
class FailingAllocation {
  public:
    FailingAllocation(const char* module, int site) { FailAllocationAt(module, site); }
    ~FailingAllocation() { FailAllocationAt(nullptr, 0); }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};
