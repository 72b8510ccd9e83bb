// One Orvik per inventory file: an advisory lock on a file beside it, which the kernel drops
// however the process ends, so a killed Orvik never leaves the file blocked.
#pragma once
#include <sys/types.h>

#include <string>

class InventoryLock {
  public:
    enum class Result {
        Taken,
        Busy,         // another process holds it
        Unavailable,  // no lock file can be made here (a read-only directory): nothing is held
        Refused,      // the lock's name holds a link, a folder or a file Orvik did not make
    };

    InventoryLock() = default;
    InventoryLock(const InventoryLock&) = delete;
    InventoryLock& operator=(const InventoryLock&) = delete;
    ~InventoryLock() { Release(); }

    // Locks the inventory file at path, whichever path or link names it.
    Result Take(const char* path);
    // Gives the lock up and removes the lock file.
    void Release();

    // After Busy: the process that holds the lock, 0 when it is not known.
    pid_t holder() const { return holder_; }
    // After Refused: why, for the user.
    const char* reason() const { return reason_; }

  private:
    int fd_ = -1;
    pid_t holder_ = 0;
    const char* reason_ = "";
    std::string lockPath_;
};

// The lock file of the inventory file at path: beside the file the path leads to, with ".lock"
// appended.
std::string LockPathFor(const char* path);
