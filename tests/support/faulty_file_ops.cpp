/*
 * Wraps the real file calls so a test can make one kind of call fail with a chosen errno: each
 * override asks Fails first, returns -1 without touching the system when it says so, and otherwise
 * passes through to the base call.
 */
#include "support/faulty_file_ops.h"

#include <cerrno>

void FaultyFileOps::FailAt(FileCall call, int nth, int error) {
    armed_ = true;
    call_ = call;
    nth_ = nth;
    error_ = error;
}

// Every call is counted, armed or not and of any kind, so nth counts from installation rather than
// from FailAt; e.g. after one write, FailAt(Write, 2, e) fails the very next write. A new FailAt
// replaces the armed fault.
bool FaultyFileOps::Fails(FileCall call) {
    int n = ++counts_[int(call)];
    if (!armed_ || call != call_ || (nth_ != 0 && n != nth_)) return false;
    errno = error_;
    return true;
}

int FaultyFileOps::Open(const char* path, int flags, mode_t mode) {
    return Fails(FileCall::Open) ? -1 : FileOps::Open(path, flags, mode);
}
ssize_t FaultyFileOps::Read(int fd, void* buffer, size_t count) {
    return Fails(FileCall::Read) ? -1 : FileOps::Read(fd, buffer, count);
}
ssize_t FaultyFileOps::Write(int fd, const void* buffer, size_t count) {
    return Fails(FileCall::Write) ? -1 : FileOps::Write(fd, buffer, count);
}
int FaultyFileOps::Fstat(int fd, struct stat* info) {
    return Fails(FileCall::Fstat) ? -1 : FileOps::Fstat(fd, info);
}
int FaultyFileOps::Fchmod(int fd, mode_t mode) {
    return Fails(FileCall::Fchmod) ? -1 : FileOps::Fchmod(fd, mode);
}
int FaultyFileOps::Fsync(int fd) {
    return Fails(FileCall::Fsync) ? -1 : FileOps::Fsync(fd);
}
int FaultyFileOps::Close(int fd) {
    if (Fails(FileCall::Close)) {
        // A failed close still releases the descriptor, as close(2) does on Linux.
        FileOps::Close(fd);
        return -1;
    }
    return FileOps::Close(fd);
}
int FaultyFileOps::Rename(const char* from, const char* to) {
    return Fails(FileCall::Rename) ? -1 : FileOps::Rename(from, to);
}
int FaultyFileOps::Unlink(const char* path) {
    return Fails(FileCall::Unlink) ? -1 : FileOps::Unlink(path);
}
