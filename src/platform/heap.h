// The one place toolkit allocations fail: the out-of-heap report, and the seam tests fail it
// through. Every allocation that may end the program with the report goes through
// ToolkitAllocate, whether it makes an object or gives a container its room.
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// A place that allocates: the module and site the out-of-heap report names, and where the tests
// fail allocations (FailAllocationAt).
struct HeapSite {
    const char* module;
    int site;
};

// Clears the screen, prints the report naming the site and module, waits for a key and exits 1.
[[noreturn]] void OutOfHeap(HeapSite at);

// Makes the allocation at (module, site) fail from now on; nullptr module clears it. The seam
// tests fail allocations through (tests/support/failing_allocation.h).
void FailAllocationAt(const char* module, int site);
bool AllocationShouldFail(HeapSite at);

// Runs allocate; false when the heap, or the test seam at `at`, refuses. The library's bad_alloc
// ends here: it never leaves the allocation path.
template <class Allocate>
bool TryAllocate(HeapSite at, Allocate&& allocate) {
    if (AllocationShouldFail(at)) return false;
    try {
        std::forward<Allocate>(allocate)();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The same, or the end of the program with the report.
template <class Allocate>
void ToolkitAllocate(HeapSite at, Allocate&& allocate) {
    if (!TryAllocate(at, std::forward<Allocate>(allocate))) OutOfHeap(at);
}

// Room for size elements in a container (a vector's, a string's); false when refused.
template <class Container>
bool TryReserve(Container& c, std::size_t size, HeapSite at) {
    return TryAllocate(at, [&] { c.reserve(size); });
}

// The same, or the end of the program with the report.
template <class Container>
void ToolkitReserve(Container& c, std::size_t size, HeapSite at) {
    ToolkitAllocate(at, [&] { c.reserve(size); });
}

// Constructs a T (and whatever its members allocate) for its owner, or ends the program with the
// report.
template <class T, class... Args>
std::unique_ptr<T> ToolkitMake(HeapSite at, Args&&... args) {
    std::unique_ptr<T> made;
    ToolkitAllocate(at, [&] { made = std::make_unique<T>(std::forward<Args>(args)...); });
    return made;
}
