// The system calls the program's files go through, so tests can make any one of them fail and
// fuzzers can serve every file from memory (the doubles live in tests/support/).
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>

#include "core/session.h"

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
    // A text file (the configuration file) opened for reading without blocking: a descriptor
    // the caller reads, examines and closes with the system's own calls; -1 (errno set) when it
    // cannot be opened.
    virtual int OpenText(const char* path);
};

// The operations in use; the real system calls unless a test installed others.
FileOps& Files();
// Installs ops (kept alive by the caller); nullptr restores the real system calls.
void SetFileOps(FileOps* ops);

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

// The identity of the file stat describes, as a save compares it.
FileIdentity IdentityOf(const struct stat& info);

// Writes all count bytes, resuming after partial writes and interruptions; false on failure.
bool WriteAll(int fd, const void* buffer, size_t count);
// Reads up to count bytes, resuming after partial reads; the number read, -1 on error.
ssize_t ReadAll(int fd, void* buffer, size_t count);
