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

// Room for size elements in a container (a vector's, a string's); false when the heap, or the
// test seam at (module, site), refuses it. The library's bad_alloc ends here: no exception leaves
// the allocation path.
template <class Container>
bool TryReserve(Container& c, std::size_t size, const char* module, int site) noexcept {
    if (AllocationShouldFail(module, site)) return false;
    try {
        c.reserve(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The same, or the end of the program with the report.
template <class Container>
void ToolkitReserve(Container& c, std::size_t size, const char* module, int site) {
    if (!TryReserve(c, size, module, site)) OutOfHeap(module, site);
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
