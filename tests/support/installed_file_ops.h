#pragma once
#include "store/file_ops.h"

// Installs ops while it lives, or from Install to Remove: the real system calls are back however
// a test ends, so no fault outlasts it.
class InstalledFileOps {
  public:
    InstalledFileOps() = default;
    explicit InstalledFileOps(FileOps& ops) { Install(ops); }
    ~InstalledFileOps() { Remove(); }
    InstalledFileOps(const InstalledFileOps&) = delete;
    InstalledFileOps& operator=(const InstalledFileOps&) = delete;
    void Install(FileOps& ops) { SetFileOps(&ops); }
    void Remove() { SetFileOps(nullptr); }
};
