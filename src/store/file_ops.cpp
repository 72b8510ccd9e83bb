/*
 * Sends file system calls through a replaceable FileOps object: Files() returns whichever one
 * SetFileOps installed, and FileHandle, WriteAll and ReadAll call through it, so a test double
 * sees their calls too. Of the FileOps methods, only Open retries on EINTR itself; WriteAll and
 * ReadAll retry interrupted writes and reads in their loops.
 */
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
    // O_CLOEXEC is added to whatever flags the caller passed, and an open interrupted by a signal
    // is tried again.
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
int FileOps::Fchown(int fd, uid_t owner, gid_t group) {
    return ::fchown(fd, owner, group);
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
int FileOps::Stat(const char* path, struct stat* info) {
    return ::stat(path, info);
}
int FileOps::Lstat(const char* path, struct stat* info) {
    return ::lstat(path, info);
}
int FileOps::OpenText(const char* path) {
    // A pipe opens without waiting for a writer; the reader refuses anything but a regular file.
    return ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

FileOps& Files() {
    return *current;
}
void SetFileOps(FileOps* ops) {
    current = ops ? ops : &realOps;
}

bool FileHandle::Close() {
    if (fd_ < 0) return true;
    int fd = fd_;
    // The descriptor is given up before closing, so a second Close or the destructor returns true
    // without closing a number that may since have been reused.
    fd_ = -1;
    return Files().Close(fd) == 0;
}

bool WriteAll(int fd, const void* buffer, size_t count) {
    const char* p = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = Files().Write(fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure; otherwise the loop could spin without progress.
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
        // End of file ends the read early and the count so far is returned, so a short result is
        // not an error.
        if (n == 0) break;
        total += size_t(n);
    }
    return ssize_t(total);
}

FileIdentity IdentityOf(const struct stat& info) {
    FileIdentity id;
    id.known = true;
    id.device = uint64_t(info.st_dev);
    id.inode = uint64_t(info.st_ino);
    id.size = int64_t(info.st_size);
    id.modifiedSeconds = int64_t(info.st_mtim.tv_sec);
    id.modifiedNanoseconds = int64_t(info.st_mtim.tv_nsec);
    return id;
}
