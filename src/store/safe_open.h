// How Orvik opens files that others may have put in its way: a link planted in a shared folder,
// a FIFO or a directory where a file belongs, a name that is already taken.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <string>

// errno for a name that holds something other than a regular file (a FIFO, a device, a folder).
constexpr int kNotRegularFile = EMEDIUMTYPE;

// The reason for a failure as the user should read it (strerror, or our own for the above).
const char* FileErrorText(int error);

// Who owns a file, for a message: "user NAME", or "user 1001" when the system knows no name.
std::string UserText(uid_t uid);

// Whose file at path this user may not replace or remove: another user's, in a sticky shared
// folder that is neither's ("user NAME"); empty when nothing of the kind stands in the way.
// folderOwner, when given, receives the folder owner's.
std::string AnotherUsersFile(const char* path, std::string* folderOwner = nullptr);

// The kernel's rule for links in shared folders (protected_symlinks), kept here as well because
// containers often turn it off: a link in a sticky, world-writable folder is followed only when
// this user or the folder's owner made it. False (errno EACCES) when path is such a link.
bool MayFollow(const char* path);

// Opens a file the user named (the inventory, the print file), following the user's own links:
// refused (errno set) when MayFollow refuses, or when it is not a regular file and regularOnly.
// A FIFO never blocks the open. opened, when given, receives what the open found there.
int OpenNamedFile(const char* path, int flags, mode_t mode, bool regularOnly,
                  struct stat* opened = nullptr);

// Creates a file of Orvik's own beside the inventory under a new name: never through a link,
// never over anything already there (EEXIST).
int CreateOwnFile(const char* path, mode_t mode);

// The permission bits for a copy of a file of this mode: the same, within what the umask allows.
mode_t CopyMode(mode_t fileMode);

// Gives fd the group of the file described by of (and its owner when this process may), then
// mode: a household's shared group keeps its access. A refused change of owner or group is left
// as it is; false when the mode could not be set.
bool KeepOwnership(int fd, const struct stat& of, mode_t mode);
