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

// Sizes a container (a vector's elements, a string's room) or ends the program with the report.
template <class Container>
void ToolkitReserve(Container& c, std::size_t size, const char* module, int site) {
    if (!AllocationShouldFail(module, site)) {
        try {
            c.reserve(size);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    OutOfHeap(module, site);
}

// Constructs a T (and whatever its members allocate) or ends the program with the report.
template <class T, class... Args>
T* ToolkitNew(const char* module, int site, Args&&... args) {
    T* p = nullptr;
    if (!AllocationShouldFail(module, site)) {
        try {
            p = new T(std::forward<Args>(args)...);
        } catch (const std::bad_alloc&) {
            p = nullptr;
        }
    }
    if (!p) OutOfHeap(module, site);
    return p;
}
