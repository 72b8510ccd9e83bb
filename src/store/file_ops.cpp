#include "store/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

FileOps realOps;
FileOps* current = &realOps;

}  // namespace

int FileOps::Open(const char* path, int flags, mode_t mode) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}
ssize_t FileOps::Read(int fd, void* buffer, size_t count) {
    return ::read(fd, buffer, count);
}
ssize_t FileOps::Write(int fd, const void* buffer, size_t count) {
    return ::write(fd, buffer, count);
}
int FileOps::Fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
int FileOps::Fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}
int FileOps::Fsync(int fd) {
    return ::fsync(fd);
}
int FileOps::Close(int fd) {
    return ::close(fd);
}
int FileOps::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int FileOps::Unlink(const char* path) {
    return ::unlink(path);
}

FileOps& Files() {
    return *current;
}
void SetFileOps(FileOps* ops) {
    current = ops ? ops : &realOps;
}

void FaultyFileOps::FailAt(FileCall call, int nth, int error) {
    armed_ = true;
    call_ = call;
    nth_ = nth;
    error_ = error;
}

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

bool FileHandle::Close() {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    return Files().Close(fd) == 0;
}

bool WriteAll(int fd, const void* buffer, size_t count) {
    const char* p = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = Files().Write(fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        count -= size_t(n);
    }
    return true;
}

ssize_t ReadAll(int fd, void* buffer, size_t count) {
    char* p = static_cast<char*>(buffer);
    size_t total = 0;
    while (total < count) {
        ssize_t n = Files().Read(fd, p + total, count - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        total += size_t(n);
    }
    return ssize_t(total);
}
