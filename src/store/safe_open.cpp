#include "store/safe_open.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "store/file_ops.h"

const char* FileErrorText(int error) {
    if (error == kNotRegularFile) return "not a regular file";
    return std::strerror(error);
}

std::string UserText(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name) {
        return std::string("user ") + found->pw_name;
    }
    return "user " + std::to_string(uid);
}

std::string AnotherUsersFile(const char* path, std::string* folderOwner) {
    struct stat file {};
    // The superuser may remove any file.
    if (geteuid() == 0 || Files().Lstat(path, &file) != 0 || file.st_uid == geteuid()) return "";
    const char* slash = std::strrchr(path, '/');
    const std::string dir = !slash ? "." : slash == path ? "/" : std::string(path, slash);
    struct stat folder {};
    if (Files().Stat(dir.c_str(), &folder) != 0) return "";
    if (!(folder.st_mode & S_ISVTX) || folder.st_uid == geteuid()) return "";
    if (folderOwner) *folderOwner = UserText(folder.st_uid);
    return UserText(file.st_uid);
}

bool MayFollow(const char* path) {
    struct stat link {};
    if (Files().Lstat(path, &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    const char* slash = std::strrchr(path, '/');
    char dir[PATH_MAX];
    if (!slash) {
        std::snprintf(dir, sizeof dir, ".");
    } else {
        std::snprintf(dir, sizeof dir, "%.*s", slash == path ? 1 : int(slash - path), path);
    }
    struct stat folder {};
    if (Files().Stat(dir, &folder) != 0) return true;  // the open itself will say why
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (!shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid) return true;
    errno = EACCES;
    return false;
}

int OpenNamedFile(const char* path, int flags, mode_t mode, bool regularOnly, struct stat* opened) {
    // Opened as no link first: a file that is none needs no look at its folder, and the look
    // cannot be outrun by a link put in its place.
    int fd = Files().Open(path, flags | O_NONBLOCK | O_NOFOLLOW, mode);
    if (fd < 0 && errno == ELOOP) {
        if (!MayFollow(path)) return -1;
        fd = Files().Open(path, flags | O_NONBLOCK, mode);
    }
    if (fd < 0) return -1;
    struct stat own {};
    struct stat& info = opened ? *opened : own;
    if (Files().Fstat(fd, &info) != 0) {
        int error = errno;
        Files().Close(fd);
        errno = error;
        return -1;
    }
    if (S_ISREG(info.st_mode)) return fd;  // O_NONBLOCK means nothing to a regular file
    if (regularOnly || S_ISDIR(info.st_mode)) {
        Files().Close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        return -1;
    }
    // A FIFO with a reader, a device: written as a shell's ">" would, blocking as it does.
    int status = fcntl(fd, F_GETFL);
    if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

int CreateOwnFile(const char* path, mode_t mode) {
    return Files().Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
}

mode_t CopyMode(mode_t fileMode) {
    mode_t mask = umask(0);
    umask(mask);
    return fileMode & 07777 & ~mask;
}

bool KeepOwnership(int fd, const struct stat& of, mode_t mode) {
    uid_t owner = geteuid() == 0 ? of.st_uid : uid_t(-1);
    if (Files().Fchown(fd, owner, of.st_gid) != 0 && owner != uid_t(-1)) {
        (void)Files().Fchown(fd, uid_t(-1), of.st_gid);
    }
    // After the change of owner, which may clear the set-id bits.
    return Files().Fchmod(fd, mode) == 0;
}
