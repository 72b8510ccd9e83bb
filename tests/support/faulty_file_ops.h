#pragma once
#include <sys/types.h>

#include "store/file_ops.h"

// The calls a fault can be injected into.
enum class FileCall { Open, Read, Write, Fstat, Fchmod, Fsync, Close, Rename, Unlink };

// Real system calls, except that the n-th call (1-based, counted from installation) of one kind
// fails with the given errno.
class FaultyFileOps : public FileOps {
  public:
    // Fails the nth call of this kind with error; nth 0 fails every call of the kind.
    void FailAt(FileCall call, int nth, int error);
    int Calls(FileCall call) const { return counts_[int(call)]; }

    int Open(const char* path, int flags, mode_t mode) override;
    ssize_t Read(int fd, void* buffer, size_t count) override;
    ssize_t Write(int fd, const void* buffer, size_t count) override;
    int Fstat(int fd, struct stat* info) override;
    int Fchmod(int fd, mode_t mode) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const char* from, const char* to) override;
    int Unlink(const char* path) override;

  private:
    // True (errno set) when this call is the one to fail.
    bool Fails(FileCall call);

    int counts_[9] = {};
    bool armed_ = false;
    FileCall call_ = FileCall::Open;
    int nth_ = 0;
    int error_ = 0;
};
