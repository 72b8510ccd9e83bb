// Ownership lent to a C library through the void* it keeps for a job (a request's state, say)
// and taken back in the callback that ends the job: the owner frees it, never a hand delete.
#pragma once
#include <memory>

// Puts owned into the slot, where it stays until TakeFromSlot.
template <class T>
void PutInSlot(void** slot, std::unique_ptr<T> owned) {
    *slot = owned.release();
}

// What PutInSlot put there, owned again (null for an empty slot); the slot is left empty.
template <class T>
[[nodiscard]] std::unique_ptr<T> TakeFromSlot(void** slot) {
    std::unique_ptr<T> owned(static_cast<T*>(*slot));
    *slot = nullptr;
    return owned;
}
