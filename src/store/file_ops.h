// The system calls the program's files go through, so tests can make any one of them fail and
// fuzzers can serve every file from memory.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class FileOps {
  public:
    virtual ~FileOps() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* buffer, size_t count);
    virtual ssize_t Write(int fd, const void* buffer, size_t count);
    virtual int Fstat(int fd, struct stat* info);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Fchown(int fd, uid_t owner, gid_t group);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
    virtual int Stat(const char* path, struct stat* info);
    virtual int Lstat(const char* path, struct stat* info);
    // A text file read through stdio (the configuration file), opened without blocking;
    // closed with std::fclose.
    virtual std::FILE* OpenText(const char* path);
};

// The operations in use; the real system calls unless a test installed others.
FileOps& Files();
// Installs ops (kept alive by the caller); nullptr restores the real system calls.
void SetFileOps(FileOps* ops);

// Installs ops while it lives, or from Install to Remove: the real system calls are back however
// a test ends, so no fault outlasts it. Tests only.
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

// Owns a descriptor and closes it through Files() on every way out.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Takes fd, closing any descriptor held before.
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    // Closes now; false when the close reported an error.
    bool Close();

  private:
    int fd_ = -1;
};

// Writes all count bytes, resuming after partial writes and interruptions; false on failure.
bool WriteAll(int fd, const void* buffer, size_t count);
// Reads up to count bytes, resuming after partial reads; the number read, -1 on error.
ssize_t ReadAll(int fd, void* buffer, size_t count);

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
    std::FILE* OpenText(const char* path) override;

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
