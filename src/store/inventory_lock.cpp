#include "store/inventory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Straight to the system: the lock is no inventory data, and injected faults are for those.
int Open(const char* path, int flags, mode_t mode) {
    int fd;
    do fd = open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The holder writes its process number into the file; read back for the one it refuses.
pid_t HolderNamedIn(int fd) {
    char text[24] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    long pid = std::strtol(text, nullptr, 10);
    return pid > 0 ? pid_t(pid) : 0;
}

void NameHolder(int fd) {
    char text[24];
    int n = std::snprintf(text, sizeof text, "%ld\n", long(getpid()));
    if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, text, size_t(n), 0);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string LockPathFor(const char* path) {
    char real[PATH_MAX];
    if (realpath(path, real)) return std::string(real) + ".lock";
    // Not there yet: its directory named the one way, so that every path to it meets.
    std::string whole = path;
    size_t slash = whole.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : whole.substr(0, slash);
    std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
    if (!realpath(dir.c_str(), real)) return whole + ".lock";
    dir = real;
    if (dir.back() != '/') dir += '/';
    return dir + name + ".lock";
}

InventoryLock::Result InventoryLock::Take(const char* path) {
    Release();
    holder_ = 0;
    reason_ = "";
    lockPath_ = LockPathFor(path);
    auto refuse = [this](int fd, const char* why) {
        if (fd >= 0) close(fd);
        reason_ = why;
        return Result::Refused;
    };
    // A holder removes the file as it ends; one that was locked after its removal is no lock,
    // so the file the name holds now is tried again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Never through a link: a planted one would have the holder's number written over the
        // file it leads to.
        bool made = true;
        int fd = Open(lockPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        bool writable = fd >= 0;
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = Open(lockPath_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK, 0);
            writable = fd >= 0;
            // Another user's lock file in a shared folder: a read-only descriptor locks as well.
            if (fd < 0 && (errno == EACCES || errno == EISDIR)) {
                fd = Open(lockPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
            }
            if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile
        }
        if (fd < 0 && errno == ELOOP) return refuse(-1, "a symbolic link holds the lock's name");
        if (fd < 0) return Result::Unavailable;
        struct stat locked {
        }, named{};
        if (fstat(fd, &locked) != 0) {
            close(fd);
            return Result::Unavailable;
        }
        if (S_ISDIR(locked.st_mode)) return refuse(fd, "a folder holds the lock's name");
        if (!S_ISREG(locked.st_mode)) return refuse(fd, "the lock's name holds no regular file");
        // A second name for another file would have that file truncated and written.
        if (locked.st_nlink > 1) return refuse(fd, "the lock file has other names (hard links)");
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            bool busy = errno == EWOULDBLOCK;
            if (busy) holder_ = HolderNamedIn(fd);
            close(fd);
            return busy ? Result::Busy : Result::Unavailable;
        }
        if (lstat(lockPath_.c_str(), &named) != 0 || !SameFile(locked, named)) {
            close(fd);
            continue;
        }
        // A lock file this user did not make is used as it is, never truncated.
        if (writable && (made || locked.st_uid == geteuid())) NameHolder(fd);
        fd_ = fd;
        return Result::Taken;
    }
    return Result::Unavailable;
}

void InventoryLock::Release() {
    if (fd_ < 0) return;
    // Removed while still held, so no one can lock this file and take it for the lock.
    struct stat locked {
    }, named{};
    if (fstat(fd_, &locked) == 0 && lstat(lockPath_.c_str(), &named) == 0 &&
        SameFile(locked, named)) {
        unlink(lockPath_.c_str());
    }
    close(fd_);
    fd_ = -1;
}
