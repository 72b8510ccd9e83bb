/*
 * Keeps each file as a shared node in a path map and each descriptor as an entry holding that
 * node, an offset and the open flags, so file code runs against memory. Because nodes are shared,
 * a descriptor goes on reading and writing its file after a rename, an unlink or a Put under the
 * same name. One counter advances with each change and also serves as a node's modification time,
 * so tests can order and count writes. Failures set errno as the system calls do.
 */
#include "support/memory_file_ops.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

void MemoryFileOps::Put(const std::string& path, std::string_view bytes) {
    // A fresh node replaces one a descriptor still holds, so that descriptor keeps the old bytes
    // while the path gets the new ones.
    std::shared_ptr<Node>& node = files_[path];
    // A file no descriptor holds is refilled in place, its buffer kept for the next time.
    if (!node || node.use_count() > 1) node = std::make_shared<Node>();
    node->bytes.assign(bytes);
    node->mode = 0644;
    node->stamp = ++changes_;
}

const std::string* MemoryFileOps::Get(const std::string& path) const {
    auto found = files_.find(path);
    return found == files_.end() ? nullptr : &found->second->bytes;
}

void MemoryFileOps::Clear() {
    // nextFd_ and changes_ are not reset, so descriptor numbers and stamps after Clear never
    // repeat earlier ones.
    files_.clear();
    open_.clear();
}

MemoryFileOps::Descriptor* MemoryFileOps::Find(int fd) {
    auto found = open_.find(fd);
    if (found == open_.end()) {
        errno = EBADF;
        return nullptr;
    }
    return &found->second;
}

void MemoryFileOps::Describe(const Node& node, struct stat* info) const {
    *info = {};
    info->st_mode = S_IFREG | node.mode;
    info->st_size = off_t(node.bytes.size());
    info->st_nlink = 1;
    info->st_mtim.tv_sec = node.stamp;
}

int MemoryFileOps::Open(const char* path, int flags, mode_t mode) {
    Descriptor d;
    d.flags = flags;
    // A directory open gives a descriptor with no node and looks up nothing, so any directory
    // opens; Read and Write on it then fail.
    if (!(flags & O_DIRECTORY)) {
        auto found = files_.find(path);
        if (found != files_.end() && (flags & O_CREAT) && (flags & O_EXCL)) {
            errno = EEXIST;
            return -1;
        }
        if (found == files_.end()) {
            if (!(flags & O_CREAT)) {
                errno = ENOENT;
                return -1;
            }
            auto node = std::make_shared<Node>();
            node->mode = mode & 07777;
            node->stamp = ++changes_;
            found = files_.emplace(path, std::move(node)).first;
        }
        d.node = found->second;
        // Truncation needs a writable descriptor, and an already empty file keeps its stamp, so it
        // counts as no change.
        if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY && !d.node->bytes.empty()) {
            d.node->bytes.clear();
            d.node->stamp = ++changes_;
        }
    }
    int fd = nextFd_++;
    open_.emplace(fd, std::move(d));
    return fd;
}

ssize_t MemoryFileOps::Read(int fd, void* buffer, size_t count) {
    Descriptor* d = Find(fd);
    if (!d) return -1;
    if (!d->node || (d->flags & O_ACCMODE) == O_WRONLY) {
        errno = d->node ? EBADF : EISDIR;
        return -1;
    }
    const std::string& bytes = d->node->bytes;
    // An offset at or past the end reads 0 bytes, e.g. offset 10 on a 4-byte file returns 0 and
    // leaves the offset where it is.
    size_t n = d->offset < bytes.size() ? std::min(count, bytes.size() - d->offset) : 0;
    std::memcpy(buffer, bytes.data() + d->offset, n);
    d->offset += n;
    return ssize_t(n);
}

ssize_t MemoryFileOps::Write(int fd, const void* buffer, size_t count) {
    Descriptor* d = Find(fd);
    if (!d) return -1;
    if (!d->node || (d->flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    std::string& bytes = d->node->bytes;
    if (d->flags & O_APPEND) d->offset = bytes.size();
    // Writing past the end fills the gap with zero bytes, e.g. 2 bytes at offset 6 of a 4-byte
    // file leave bytes 4 and 5 zero and a size of 8.
    if (bytes.size() < d->offset + count) bytes.resize(d->offset + count);
    std::memcpy(bytes.data() + d->offset, buffer, count);
    d->offset += count;
    d->node->stamp = ++changes_;
    return ssize_t(count);
}

int MemoryFileOps::Fstat(int fd, struct stat* info) {
    Descriptor* d = Find(fd);
    if (!d) return -1;
    if (d->node) {
        Describe(*d->node, info);
    } else {
        *info = {};
        info->st_mode = S_IFDIR | 0755;
    }
    return 0;
}

int MemoryFileOps::Fchmod(int fd, mode_t mode) {
    Descriptor* d = Find(fd);
    if (!d) return -1;
    if (d->node) d->node->mode = mode & 07777;
    return 0;
}

int MemoryFileOps::Fchown(int fd, uid_t, gid_t) {
    return Find(fd) ? 0 : -1;
}

int MemoryFileOps::Fsync(int fd) {
    return Find(fd) ? 0 : -1;
}

int MemoryFileOps::Close(int fd) {
    if (open_.erase(fd) == 1) return 0;
    errno = EBADF;
    return -1;
}

int MemoryFileOps::Rename(const char* from, const char* to) {
    auto found = files_.find(from);
    if (found == files_.end()) {
        errno = ENOENT;
        return -1;
    }
    // The node itself moves, so descriptors open on it keep working and its stamp is unchanged; a
    // file already named to is replaced.
    std::shared_ptr<Node> node = found->second;
    files_.erase(found);
    files_[to] = std::move(node);
    ++changes_;
    return 0;
}

int MemoryFileOps::Unlink(const char* path) {
    if (files_.erase(path) == 0) {
        errno = ENOENT;
        return -1;
    }
    ++changes_;
    return 0;
}

int MemoryFileOps::Stat(const char* path, struct stat* info) {
    auto found = files_.find(path);
    if (found == files_.end()) {
        errno = ENOENT;
        return -1;
    }
    Describe(*found->second, info);
    return 0;
}

int MemoryFileOps::Lstat(const char* path, struct stat* info) {
    return Stat(path, info);
}

int MemoryFileOps::OpenText(const char* path) {
    auto found = files_.find(path);
    if (found == files_.end()) {
        errno = ENOENT;
        return -1;
    }
    // The reader uses the system's own calls on what it is given: a file in memory, holding a
    // copy of the stored bytes, read from its start.
    const int fd = memfd_create("orvik-text", MFD_CLOEXEC);
    if (fd < 0) return -1;
    const std::string& bytes = found->second->bytes;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    // A write that makes no progress ends the copy short and counts as failure here; errno is
    // saved before close so the caller sees the original error, and a success is rewound to byte
    // 0.
    if (done < bytes.size() || lseek(fd, 0, SEEK_SET) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
