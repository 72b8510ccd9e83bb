#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "store/file_ops.h"

// Files held in memory, by path: nothing touches the disk. Directories are not modelled: any
// directory can be opened (to flush it) and holds whatever files are named under it.
class MemoryFileOps : public FileOps {
  public:
    // Puts a file in place of whatever had its name.
    void Put(const std::string& path, std::string_view bytes);
    // The file's bytes, or nullptr when there is none.
    const std::string* Get(const std::string& path) const;
    // How many writes, renames and unlinks there have been since installation.
    long changes() const { return changes_; }
    // Forgets every file and descriptor.
    void Clear();

    int Open(const char* path, int flags, mode_t mode) override;
    ssize_t Read(int fd, void* buffer, size_t count) override;
    ssize_t Write(int fd, const void* buffer, size_t count) override;
    int Fstat(int fd, struct stat* info) override;
    int Fchmod(int fd, mode_t mode) override;
    int Fchown(int fd, uid_t owner, gid_t group) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const char* from, const char* to) override;
    int Unlink(const char* path) override;
    int Stat(const char* path, struct stat* info) override;
    int Lstat(const char* path, struct stat* info) override;
    int OpenText(const char* path) override;

  private:
    struct Node {
        std::string bytes;
        mode_t mode = 0644;
        long stamp = 0;  // the change that last wrote it, as its modification time
    };
    struct Descriptor {
        std::shared_ptr<Node> node;  // null for a directory
        size_t offset = 0;
        int flags = 0;
    };
    Descriptor* Find(int fd);
    void Describe(const Node& node, struct stat* info) const;

    std::map<std::string, std::shared_ptr<Node>> files_;
    std::map<int, Descriptor> open_;
    int nextFd_ = 1000;  // far from the real descriptors a process holds
    long changes_ = 0;
};
