// The one place toolkit allocations fail: the out-of-heap report, and the seam tests fail it
// through.
#pragma once
#include <cstddef>
#include <new>
#include <utility>

// Clears the screen, prints the report naming the site and module, waits for a key and exits 1.
[[noreturn]] void OutOfHeap(const char* module, int site);

// Makes the allocation at (module, site) fail from now on; nullptr module clears it. The seam
// tests fail allocations through (tests/support/failing_allocation.h).
void FailAllocationAt(const char* module, int site);
bool AllocationShouldFail(const char* module, int site);

// Allocates zeroed bytes or ends the program with the report.
void* ToolkitAllocate(std::size_t bytes, const char* module, int site);
void ToolkitRelease(void* p);

// Constructs a T or ends the program with the report.
template <class T, class... Args>
T* ToolkitNew(const char* module, int site, Args&&... args) {
    T* p = AllocationShouldFail(module, site) ? nullptr
                                              : new (std::nothrow) T(std::forward<Args>(args)...);
    if (!p) OutOfHeap(module, site);
    return p;
}
