#include "store/inventory_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

#include "core/day_number.h"
#include "core/inventory.h"
#include "core/session.h"
#include "core/stock.h"
#include "platform/console.h"
#include "store/config_file.h"
#include "store/emergency_save.h"
#include "store/file_ops.h"
#include "store/history_file.h"
#include "store/inventory_lock.h"
#include "store/safe_open.h"

namespace {

// OpenInventoryFile's result when the file is missing and was not to be created.
// The file is not there (yet): a load may start a new one.
constexpr FileLoad kMissing = FileLoad(-100);

constexpr char kCurrentVersion[] = "1.00";

long ImageBytes(const Inventory& inventory) {
    return long(inventory.header.itemCount) * kItemBytes +
           long(inventory.header.storeCount) * kStoreNameBytes + kHeaderBytes;
}

// The progress of one job, ended on every way out.
class ProgressScope final : public ImageProgress {
  public:
    ProgressScope(FileObserver& observer, FileJob job) : observer_(observer) {
        observer_.ProgressBegin(job);
    }
    ~ProgressScope() { End(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // The file may grow while it is read; the bar never goes past full. Reported once per
    // hundredth: every report redraws the meter, whose bar shows no finer steps.
    void Written(long written, long total) override { Set(written, total); }
    void Set(long done, long total) {
        if (total <= 0) return;
        // A load reports after every record: most fall well short of the next hundredth, and a
        // comparison tells so without the division.
        if (total == total_ && done < quietUntil_) return;
        float fraction = done >= total ? 1.0f : float(double(done) / double(total));
        int hundredths = int(double(fraction) * 100.0);
        // The next hundredth begins near (hundredths + 1) / 100 of the total; the float's
        // rounding moves that border by less than a millionth of it.
        total_ = total;
        quietUntil_ = long(hundredths + 1) * (total / 100) - total / 1000000 - 1;
        if (hundredths == reported_) return;
        reported_ = hundredths;
        observer_.Progress(fraction);
    }
    void End() {
        if (open_) observer_.ProgressEnd();
        open_ = false;
    }

  private:
    FileObserver& observer_;
    bool open_ = true;
    int reported_ = -1;
    long total_ = 0;
    long quietUntil_ = 0;
};

// Composes inventoryPath and opens the file (for reading and writing unless access says only
// reading): FileLoad::Done, kMissing, or FileLoad::NameTooLong or FileLoad::CannotOpen after its
// message. Only a regular file is an inventory: a FIFO would block the read for ever. opened, when
// given, receives what the open found.
FileLoad OpenInventoryFile(Session& session, FileHandle& file, FileObserver& observer,
                           FileAccess access = FileAccess::ReadWrite,
                           struct stat* opened = nullptr) {
    if (!ComposeInventoryPath(session)) {
        observer.Message("Inventory file name too long.");
        observer.Failed(session.inventoryPath, std::strerror(ENAMETOOLONG));
        return FileLoad::NameTooLong;
    }
    int flags = access == FileAccess::ReadOnly ? O_RDONLY : O_RDWR;
    int fd = OpenNamedFile(session.inventoryPath, flags, 0, true, opened);
    // A file this user may read but not write still serves for viewing and planning.
    if (fd < 0 && access == FileAccess::ReadWriteOrRead &&
        (errno == EACCES || errno == EROFS || errno == EPERM)) {
        int error = errno;
        fd = OpenNamedFile(session.inventoryPath, O_RDONLY, 0, true, opened);
        if (fd >= 0) {
            session.readOnly = true;
        } else {
            errno = error;
        }
    }
    if (fd >= 0) {
        file.Reset(fd);
        return FileLoad::Done;
    }
    if (errno == ENOENT) return kMissing;
    const char* reason = FileErrorText(errno);
    observer.Message("Can't open inventory file");
    observer.Failed(session.inventoryPath, reason);
    return FileLoad::CannotOpen;
}

void SetNewInventory(Inventory& inventory) {
    InventoryHeader& h = inventory.header;
    h = InventoryHeader{};
    h.magic1 = kMagic1;
    h.magic2 = kMagic2;
    std::memcpy(h.version, kCurrentVersion, sizeof kCurrentVersion);
    h.itemCount = 0;
    h.storeCount = kStoreCount;
    h.shadesOfGray = 1;
    h.daysBetweenShoppings = 7;
    h.taxRate = 0.06f;
    h.dataDirectory[0] = '.';
    h.dataDirectory[1] = '\\';
    for (int s = 0; s < kStoreCount; ++s) {
        std::memset(inventory.storeNames[s], 0, kStoreNameBytes);
        std::snprintf(inventory.storeNames[s], kStoreNameBytes, "NoName Store %d", s + 1);
    }
}

void WarnAboutVersion(const InventoryHeader& header, FileObserver& observer) {
    std::string_view version(header.version, size_t(FieldLength(header.version)));
    if (version == kCurrentVersion) return;
    observer.VersionWarning(!(version == "0.97" || version == "0.98"));
}

// Reads an existing file (named path in messages, described by opened as the open found it) into
// inventory: FileLoad::Done, or the failure's result after its message; identity receives the
// file's.
FileLoad ReadExistingFile(FileHandle& file, const struct stat& opened, FileObserver& observer,
                          const char* path, Inventory& inventory, FileIdentity& identity) {
    const long length = long(opened.st_size);
    ProgressScope meter(observer, FileJob::Load);
    // Why a read came up short: the system's reason, or the file ends too soon.
    auto cutShort = [&](ssize_t got, const char* message) {
        const char* reason = got < 0 ? FileErrorText(errno) : "the file ends too soon";
        observer.Message(message);
        observer.Failed(path, reason);
        return FileLoad::Corrupted;
    };

    uint8_t header[kHeaderBytes];
    ssize_t got = ReadAll(file.get(), header, sizeof header);
    if (got != kHeaderBytes) return cutShort(got, "Inventory file is corrupted!");
    DecodeHeader(header, inventory.header);
    long done = kHeaderBytes;
    meter.Set(done, length);

    if (inventory.header.magic2 != kMagic2 || inventory.header.magic1 != kMagic1) {
        observer.Message("Inventory file has been tampered with!");
        observer.Failed(path, "not an Orvik inventory file");
        return FileLoad::Tampered;
    }
    WarnAboutVersion(inventory.header, observer);
    // Bytes after the terminator are kept: only the five bytes of "1.00" change.
    std::memcpy(inventory.header.version, kCurrentVersion, sizeof kCurrentVersion);

    if (inventory.header.itemCount > kMaxItems) {
        observer.Message("Too many items.");
        observer.Failed(path, "more than 250 items");
        return FileLoad::TooManyItems;
    }
    // More store names than the table holds would overrun it.
    if (inventory.header.storeCount > kStoreCount) {
        observer.Message("Inventory file is corrupted.");
        observer.Failed(path, "more than 5 stores");
        return FileLoad::Corrupted;
    }
    // Records are read in two blocks: a read per record made loading slow, a buffer for all
    // of them made the stack at start-up half as large again, and each read more costs time.
    constexpr int kRecordsPerRead = 125;
    uint8_t records[kRecordsPerRead * kItemBytes];
    for (int first = 0; first < inventory.header.itemCount; first += kRecordsPerRead) {
        const int count = std::min(kRecordsPerRead, inventory.header.itemCount - first);
        const ssize_t blockBytes = ssize_t(count) * kItemBytes;
        got = ReadAll(file.get(), records, size_t(blockBytes));
        if (got != blockBytes) return cutShort(got, "Inventory file is corrupted.");
        for (int i = 0; i < count; ++i) {
            DecodeItem(records + i * kItemBytes, inventory.items[first + i]);
            done += kItemBytes;
            meter.Set(done, length);
        }
    }
    char names[kStoreCount][kStoreNameBytes];
    const ssize_t nameBytes = ssize_t(inventory.header.storeCount) * kStoreNameBytes;
    got = ReadAll(file.get(), names, size_t(nameBytes));
    if (got != nameBytes) return cutShort(got, "Inventory file is corrupted.");
    for (int s = 0; s < inventory.header.storeCount; ++s) {
        std::memcpy(inventory.storeNames[s], names[s], kStoreNameBytes);
        done += kStoreNameBytes;
        meter.Set(done, length);
    }
    meter.Set(1, 1);
    identity = IdentityOf(opened);
    return FileLoad::Done;
}

void SetLoadedState(Session& session, Inventory& inventory) {
    session.nextShoppingDay = session.today + inventory.header.daysBetweenShoppings;
    RefreshStockEstimates(inventory, session.today);
    session.pendingHistory.clear();
    inventory.listCount = 0;
    inventory.listCost = 0;
    for (int i = 0; i < inventory.header.itemCount; ++i) {
        if (!IsListed(inventory.items[i])) continue;
        ++inventory.listCount;
        inventory.listCost = inventory.listCost + ItemCost(inventory, i);  // float store
    }
    session.unsavedChanges = 0;
}

// The directory holding path, for flushing the rename to disk.
void DirectoryOf(const char* path, char (&out)[PATH_MAX]) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        std::snprintf(out, sizeof out, ".");
    } else if (slash == path) {
        std::snprintf(out, sizeof out, "/");
    } else {
        std::snprintf(out, sizeof out, "%.*s", int(slash - path), path);
    }
}

// Flushes the directory entry of a rename; a file system that cannot sync directories is no error.
bool SyncDirectory(const char* path) {
    char dir[PATH_MAX];
    DirectoryOf(path, dir);
    FileHandle handle(Files().Open(dir, O_RDONLY | O_DIRECTORY, 0));
    if (!handle.valid()) return false;
    if (Files().Fsync(handle.get()) != 0 && errno != EINVAL && errno != ENOTSUP) return false;
    return handle.Close();
}

// Creates a fresh temporary file beside target; -1 on failure.
int CreateTemporary(const char* target, char (&name)[PATH_MAX]) {
    // The program never forks, so its id is asked for once (a system call each time).
    static const int pid = int(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        int n = std::snprintf(name, sizeof name, "%s.%d-%d.tmp", target, pid, attempt);
        if (n < 0 || size_t(n) >= sizeof name) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = CreateOwnFile(name, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

ImageWrite WriteBlocks(int fd, const Inventory& inventory, ImageProgress* progress) {
    long total = ImageBytes(inventory);
    long done = 0;
    uint8_t header[kHeaderBytes];
    EncodeHeader(inventory.header, header);
    if (!WriteAll(fd, header, sizeof header)) return ImageWrite::Header;
    done += kHeaderBytes;
    if (progress) progress->Written(done, total);
    // One write per block: a write per record made saving several times slower than the disk.
    int items = inventory.header.itemCount < kMaxItems ? inventory.header.itemCount : kMaxItems;
    uint8_t records[kMaxItems * kItemBytes];
    for (int i = 0; i < items; ++i) EncodeItem(inventory.items[i], records + i * kItemBytes);
    if (!WriteAll(fd, records, size_t(items) * kItemBytes)) return ImageWrite::Items;
    done += long(items) * kItemBytes;
    if (progress) progress->Written(done, total);
    int names =
        inventory.header.storeCount < kStoreCount ? inventory.header.storeCount : kStoreCount;
    if (!WriteAll(fd, inventory.storeNames, size_t(names) * kStoreNameBytes))
        return ImageWrite::Names;
    done += long(names) * kStoreNameBytes;
    if (progress) progress->Written(done, total);
    return ImageWrite::Ok;
}

const char* SaveFailureMessage(ImageWrite step) {
    switch (step) {
        case ImageWrite::Create:
            return "Cannot open inventory file.";
        case ImageWrite::Header:
            return "Can't write inventory file!";
        case ImageWrite::Items:
            return "Can't write inventory file";
        default:
            return "Can't write inventory file.";
    }
}

// Copies the rest of from into to, and into bytes; false on a failed read or write.
bool CopyRest(int from, int to, std::string& bytes) {
    char buffer[16384];
    for (;;) {
        ssize_t n = ReadAll(from, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(to, buffer, size_t(n))) return false;
        bytes.append(buffer, size_t(n));
    }
}

// Whether the rest of fd holds exactly bytes.
bool SameBytes(int fd, std::string_view bytes) {
    char buffer[16384];
    for (;;) {
        ssize_t n = ReadAll(fd, buffer, sizeof buffer);
        if (n < 0 || size_t(n) > bytes.size()) return false;
        if (n == 0) return bytes.empty();
        if (bytes.compare(0, size_t(n), std::string_view(buffer, size_t(n))) != 0) return false;
        bytes.remove_prefix(size_t(n));
    }
}

constexpr int kNumberedBackups = 5;

// A .bak about to be replaced that differs from the file kept now (bytes) moves to .bak.1, and
// the numbered ones below the first free number each up a place (.bak.5, the oldest, is dropped
// when all are taken): no save destroys what an earlier run kept. Only a regular file of this
// user's moves; anything else at .bak is replaced as before. False with why when a move failed:
// nothing is dropped then, and the .bak is to stay.
bool MoveOlderBackup(const std::string& backup, const struct stat& inventory,
                     std::string_view bytes, std::string& why) {
    FileHandle old(Files().Open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    struct stat info {};
    if (!old.valid() || Files().Fstat(old.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid() || SameBytes(old.get(), bytes)) {
        return true;
    }
    auto numbered = [&](int n) { return backup + "." + std::to_string(n); };
    int free = kNumberedBackups;
    for (int n = 1; n < kNumberedBackups; ++n) {
        struct stat there {};
        if (Files().Lstat(numbered(n).c_str(), &there) != 0 && errno == ENOENT) {
            free = n;
            break;
        }
    }
    for (int n = free; n >= 1; --n) {
        const std::string from = n == 1 ? backup : numbered(n - 1);
        const std::string to = numbered(n);
        if (Files().Rename(from.c_str(), to.c_str()) != 0) {
            const int error = errno;
            why = "cannot move " + from + " to " + to + ": " + FileErrorText(error);
            const std::string owner = AnotherUsersFile(to.c_str());
            if (!owner.empty()) why += " (the file there is " + owner + "'s)";
            errno = error;
            return false;
        }
    }
    // As every copy beside the inventory: its mode and group.
    (void)KeepOwnership(old.get(), inventory, CopyMode(inventory.st_mode));
    return true;
}

// Keeps the inventory file (open as from, described by info) beside it as ".bak": a whole copy is
// written under a temporary name and renamed over an older backup (never through a link there),
// which moves to ".bak.1" first when it holds something else. False with why (the system's
// reason, and whose file is in the way when another user's is).
bool KeepBackup(const Session& session, int from, const struct stat& info, std::string& why) {
    std::string backup = std::string(session.inventoryPath) + ".bak";
    char temporary[PATH_MAX];
    FileHandle to(CreateTemporary(backup.c_str(), temporary));
    const bool created = to.valid();
    bool ok = created;
    std::string bytes;
    if (created) {
        ok = KeepOwnership(to.get(), info, CopyMode(info.st_mode)) &&
             CopyRest(from, to.get(), bytes) && Files().Fsync(to.get()) == 0;
        ok = to.Close() && ok;
        if (ok && !MoveOlderBackup(backup, info, bytes, why)) {
            const int error = errno;
            Files().Unlink(temporary);
            errno = error;
            return false;
        }
        ok = ok && Files().Rename(temporary, backup.c_str()) == 0;
    }
    if (!ok) {
        int error = errno;
        if (created) Files().Unlink(temporary);
        why = FileErrorText(error);
        const std::string owner = AnotherUsersFile(backup.c_str());
        if (!owner.empty()) why += " (the file is " + owner + "'s)";
        errno = error;
    }
    return ok;
}

// Someone else's version of the file is never written over: the inventory goes to the
// emergency copy, and the changes stay unsaved.
FileSave KeepBesideChangedFile(const Session& session, const Inventory& inventory,
                               FileObserver& observer) {
    std::string copy;
    ImageWrite written = WriteInventoryCopy(session, inventory, copy);
    bool kept = written == ImageWrite::Ok || written == ImageWrite::DirectorySync;
    if (!kept) copy = EmergencyCopyPath(session);
    observer.ChangedOnDisk(session.inventoryPath, copy.c_str(), kept);
    return FileSave::NotSaved;
}

// Makes the user's data folder for Orvik (mode 700) when path lies in it and it is missing.
void MakeDataFolderFor(const char* path) {
    std::string folder = UserDataFolder(false);
    std::string name = path;
    size_t slash = name.rfind('/');
    if (folder.empty() || slash == std::string::npos || name.substr(0, slash) != folder) return;
    struct stat info {};
    if (Files().Stat(folder.c_str(), &info) != 0) UserDataFolder(true);
}

// After a new file was started where the configuration says: a user who kept the inventory in
// the working directory (the default before a configuration moved it) is told, never silently
// given an empty one.
void TellOfInventoryHere(const Session& session, FileObserver& observer) {
    constexpr const char* kHere = "SHOPLIST.ORV";
    if (!session.inventoryOption.empty()) return;
    struct stat here {
    }, created{};
    if (Files().Stat(kHere, &here) != 0 || !S_ISREG(here.st_mode)) return;
    if (Files().Stat(session.inventoryPath, &created) == 0 && created.st_dev == here.st_dev &&
        created.st_ino == here.st_ino) {
        return;
    }
    observer.OtherInventoryHere(session.inventoryPath, kHere);
}

// A new inventory appears whole or not at all: written under a temporary name and renamed into
// place, as a save is. The directory is tried first, so that a refusal comes before the message.
FileLoad StartNewFile(Session& session, Inventory& inventory, FileObserver& observer) {
    char dir[PATH_MAX];
    DirectoryOf(session.inventoryPath, dir);
    if (access(dir, W_OK | X_OK) != 0) {
        const char* reason = FileErrorText(errno);
        observer.Message("Cannot create inventory file.");
        observer.Failed(session.inventoryPath, reason);
        return FileLoad::OpenFailed;
    }
    SetNewInventory(inventory);
    observer.Message("Starting a new inventory file");
    FileIdentity written;
    ImageWrite step = WriteInventoryImage(session.inventoryPath, inventory, nullptr, &written);
    const char* reason = FileErrorText(errno);
    // In place either way when only the directory's flush failed: its entry may merely lag.
    if (step == ImageWrite::Ok || step == ImageWrite::DirectorySync) {
        session.inventoryIdentity = written;
        observer.NewFileStarted(session.inventoryPath);
        return FileLoad::Done;
    }
    const char* message = "Can't write inventory file.";
    FileLoad result = FileLoad::NotWritten;
    if (step == ImageWrite::Create || step == ImageWrite::Header) {
        message = step == ImageWrite::Create ? "Cannot create inventory file."
                                             : "Can't write inventory file!";
        result = FileLoad::OpenFailed;
    }
    observer.Message(message);
    observer.Failed(session.inventoryPath, reason);
    return result;
}

// After a save: the purchases it carries join the history, beside the file and like it. A
// history that cannot be written never fails the save; the lines wait for the next one.
void AppendPendingHistory(Session& session, FileObserver& observer) {
    if (session.pendingHistory.empty()) return;
    const std::string path = HistoryPathFor(session.inventoryPath);
    struct stat info {};
    const bool known = Files().Stat(session.inventoryPath, &info) == 0;
    if (AppendHistory(path.c_str(), HistoryLinesText(session.pendingHistory),
                      known ? &info : nullptr)) {
        session.pendingHistory.clear();
        return;
    }
    const char* reason = FileErrorText(errno);
    if (!session.historyFailureTold) observer.HistoryNotWritten(path.c_str(), reason);
    session.historyFailureTold = true;
}

}  // namespace

ImageWrite WriteInventoryImage(const char* path, const Inventory& inventory,
                               ImageProgress* progress, FileIdentity* written) {
    // Replace what a symbolic link points to, not the link; but never a link another user
    // planted in a shared folder.
    if (!MayFollow(path)) return ImageWrite::Create;
    char target[PATH_MAX];
    struct stat info {};
    if (Files().Lstat(path, &info) != 0 || !S_ISLNK(info.st_mode) || !realpath(path, target)) {
        std::snprintf(target, sizeof target, "%s", path);
    }
    const bool existed = Files().Stat(target, &info) == 0;
    if (existed && !S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        return ImageWrite::Create;
    }
    const mode_t mode = existed ? info.st_mode & 07777 : CopyMode(0666);

    char temporary[PATH_MAX];
    FileHandle file(CreateTemporary(target, temporary));
    if (!file.valid()) return ImageWrite::Create;
    ImageWrite result = ImageWrite::Ok;
    // The file's owner (when root saves it) and group stay: a household shares it by its group.
    bool permitted =
        existed ? KeepOwnership(file.get(), info, mode) : Files().Fchmod(file.get(), mode) == 0;
    if (!permitted) {
        result = ImageWrite::Create;
    } else {
        result = WriteBlocks(file.get(), inventory, progress);
    }
    if (result == ImageWrite::Ok && Files().Fsync(file.get()) != 0) result = ImageWrite::Sync;
    // The file's identity once renamed: the rename keeps its inode and modification time.
    if (written) {
        *written = result == ImageWrite::Ok && Files().Fstat(file.get(), &info) == 0
                       ? IdentityOf(info)
                       : FileIdentity{};
    }
    if (!file.Close() && result == ImageWrite::Ok) result = ImageWrite::Sync;
    if (result == ImageWrite::Ok && Files().Rename(temporary, target) != 0) {
        result = ImageWrite::Rename;
    }
    if (result != ImageWrite::Ok) {
        int error = errno;
        Files().Unlink(temporary);
        errno = error;
        return result;
    }
    return SyncDirectory(target) ? ImageWrite::Ok : ImageWrite::DirectorySync;
}

bool WriteEmergencyCopy(const Session& session, const Inventory& inventory, std::string* written) {
    if (session.inventoryPath[0] == '\0') return false;
    if (session.unsavedChanges != 1 && session.pendingHistory.empty()) return false;
    std::string name;
    ImageWrite result = WriteInventoryCopy(session, inventory, name);
    if (result != ImageWrite::Ok && result != ImageWrite::DirectorySync) return false;
    if (written) *written = name;
    return true;
}

std::string CopyNameForSave(const Session& session) {
    for (auto nameOf : {EmergencyCopyName, FallbackCopyName}) {
        const bool inDataFolder = nameOf == FallbackCopyName;
        if (inDataFolder && UserDataFolder(false).empty()) break;
        for (int n = 0; n < kEmergencyCopies; ++n) {
            const std::string name = nameOf(session, n);
            if (name.empty()) break;
            struct stat taken {};
            if (Files().Stat(name.c_str(), &taken) == 0) continue;
            // The data folder is made when the copy is written.
            char dir[PATH_MAX];
            DirectoryOf(name.c_str(), dir);
            if (inDataFolder || access(dir, W_OK | X_OK) == 0) return name;
            break;
        }
    }
    return "";
}

ImageWrite WriteInventoryCopy(const Session& session, const Inventory& inventory,
                              std::string& written) {
    struct stat fileInfo {};
    const bool known = Files().Stat(session.inventoryPath, &fileInfo) == 0;
    const mode_t mode = CopyMode(known ? fileInfo.st_mode : 0600);
    // The first free name: an earlier run's copy is never written over. Beside the file, or
    // where the user's own data lives when its folder cannot be written.
    FileHandle file;
    bool inDataFolder = false;
    for (auto nameOf : {EmergencyCopyName, FallbackCopyName}) {
        if (nameOf == FallbackCopyName && UserDataFolder(true).empty()) break;
        inDataFolder = nameOf == FallbackCopyName;
        for (int n = 0; n < kEmergencyCopies && !file.valid(); ++n) {
            written = nameOf(session, n);
            file.Reset(CreateOwnFile(written.c_str(), mode));
            if (!file.valid() && errno != EEXIST) break;
        }
        if (file.valid()) break;
    }
    if (!file.valid()) return ImageWrite::Create;
    ImageWrite result = ImageWrite::Ok;
    if (known && !KeepOwnership(file.get(), fileInfo, mode)) result = ImageWrite::Create;
    if (result == ImageWrite::Ok) result = WriteBlocks(file.get(), inventory, nullptr);
    if (result == ImageWrite::Ok && Files().Fsync(file.get()) != 0) result = ImageWrite::Sync;
    if (!file.Close() && result == ImageWrite::Ok) result = ImageWrite::Sync;
    if (result != ImageWrite::Ok) {
        // Only what this call made is removed: the name was free before it.
        int error = errno;
        Files().Unlink(written.c_str());
        errno = error;
        return result;
    }
    // Whose copy it is: read back before it is offered to anyone. In the data folder, a copy
    // without it would never be offered: not kept is said, not a copy no start will find.
    if (!WriteCopyRecord(written, session, mode) && inDataFolder) {
        const int error = errno;
        Files().Unlink(written.c_str());
        errno = error;
        return ImageWrite::Create;
    }
    // The purchases booked since the last save travel with the copy, to come back with it.
    if (!session.pendingHistory.empty()) {
        WriteHistoryCopy(HistoryPathFor(written).c_str(), HistoryLinesText(session.pendingHistory),
                         mode);
    }
    return SyncDirectory(written.c_str()) ? ImageWrite::Ok : ImageWrite::DirectorySync;
}

FileLoad ReadInventory(Session& session, Inventory& inventory, FileObserver& observer,
                       InventoryLock* lock, WhenMissing missing, FileAccess access) {
    const std::string& programPath = session.programPath;
    // A configuration refused is not passed over: its settings may name another inventory.
    std::string config;
    const std::string refused = ReadConfiguration(session, programPath, &config);
    if (!refused.empty()) {
        observer.Failed(config.c_str(), refused.c_str());
        return FileLoad::CannotOpen;
    }
    observer.ConfigurationRead(session);
    // Taken before the file is read or made, so that two runs never share it.
    session.readOnly = false;
    if (lock && ComposeInventoryPath(session)) {
        InventoryLock::Result taken = lock->Take(session.inventoryPath);
        // No lock can be made where nothing can be written: the file is only read, then.
        if (taken == InventoryLock::Result::Unavailable && access == FileAccess::ReadWriteOrRead) {
            session.readOnly = true;
        }
        if (taken == InventoryLock::Result::Busy) {
            observer.InUse(session.inventoryPath, long(lock->holder()));
            return FileLoad::InUse;
        }
        if (taken == InventoryLock::Result::Refused) {
            observer.Message("Can't lock inventory file.");
            observer.Failed(LockPathFor(session.inventoryPath).c_str(), lock->reason());
            return FileLoad::OpenFailed;
        }
    }
    FileHandle file;
    struct stat info {};
    FileLoad opened = OpenInventoryFile(session, file, observer, access, &info);
    // The user's data folder, where an installed Orvik keeps the inventory, is made on first use;
    // a load only to read makes nothing.
    if (opened == kMissing && missing != WhenMissing::Refuse && access != FileAccess::ReadOnly)
        MakeDataFolderFor(session.inventoryPath);
    if (opened == kMissing && missing == WhenMissing::Refuse) {
        observer.Failed(session.inventoryPath, std::strerror(ENOENT));
        return FileLoad::CannotOpen;
    } else if (opened == kMissing && missing == WhenMissing::StartInMemory) {
        SetNewInventory(inventory);
        session.inventoryIdentity = FileIdentity{};
    } else if (opened == kMissing) {
        FileLoad result = StartNewFile(session, inventory, observer);
        if (result != FileLoad::Done) return result;
        TellOfInventoryHere(session, observer);
    } else if (opened == FileLoad::Done) {
        FileLoad result = ReadExistingFile(file, info, observer, session.inventoryPath, inventory,
                                           session.inventoryIdentity);
        if (result != FileLoad::Done) return result;
    } else {
        return FileLoad::OpenFailed;
    }
    if (opened == kMissing) session.readOnly = false;  // made, so it can be written
    session.savedThisRun = false;
    SetLoadedState(session, inventory);
    if (session.readOnly) observer.ReadOnly(session.inventoryPath);
    return FileLoad::Done;
}

FileLoad ReadInventoryFile(const char* path, Inventory& inventory, FileObserver& observer,
                           FileIdentity* identity) {
    struct stat info {};
    FileHandle file(OpenNamedFile(path, O_RDONLY, 0, true, &info));
    if (!file.valid()) {
        observer.Failed(path, FileErrorText(errno));
        return FileLoad::CannotOpen;
    }
    FileIdentity read;
    const FileLoad result = ReadExistingFile(file, info, observer, path, inventory, read);
    if (identity) *identity = read;
    return result;
}

FileLoad ReadInventoryCopy(Session& session, Inventory& inventory, const std::string& copy,
                           FileObserver& observer) {
    // What the copy's reading overwrites, for a copy that turns out damaged.
    struct Kept {
        InventoryHeader header;
        ItemRecord items[kMaxItems];
        char storeNames[kStoreCount][kStoreNameBytes];
        FileIdentity identity;
    };
    auto kept = std::make_unique<Kept>();
    kept->header = inventory.header;
    std::copy(std::begin(inventory.items), std::end(inventory.items), kept->items);
    std::memcpy(kept->storeNames, inventory.storeNames, sizeof kept->storeNames);
    kept->identity = session.inventoryIdentity;

    struct stat info {};
    FileHandle file(OpenNamedFile(copy.c_str(), O_RDONLY, 0, true, &info));
    FileLoad result = FileLoad::CannotOpen;
    if (!file.valid()) {
        observer.Message("Can't open inventory file");
        observer.Failed(copy.c_str(), FileErrorText(errno));
    } else {
        FileIdentity ignored;  // a save compares with the file on disk, not with the copy
        result = ReadExistingFile(file, info, observer, copy.c_str(), inventory, ignored);
    }
    // A save compares with the file on disk, not with the copy.
    session.inventoryIdentity = kept->identity;
    if (result != FileLoad::Done) {
        inventory.header = kept->header;
        std::copy(std::begin(kept->items), std::end(kept->items), inventory.items);
        std::memcpy(inventory.storeNames, kept->storeNames, sizeof kept->storeNames);
        return result;
    }
    SetLoadedState(session, inventory);
    MarkChanged(session);
    session.recoveredCopy = copy;
    // The copy's purchases are booked again by the save that puts the copy in place; another
    // user's lines beside it are never taken as the user's own.
    HistoryText booked;
    std::string owner;
    if (!OwnFileOrNone(HistoryPathFor(copy), &owner)) {
        observer.Message(("Purchases beside the copy left out: they are " + owner + "'s.").c_str());
    } else if (ReadHistoryFile(HistoryPathFor(copy).c_str(), booked)) {
        session.pendingHistory = std::move(booked.lines);
    }
    return FileLoad::Done;
}

bool InventoryChangedOnDisk(const Session& session) {
    struct stat info {};
    if (!session.inventoryIdentity.known) return false;
    if (Files().Stat(session.inventoryPath, &info) != 0) return false;
    return !(IdentityOf(info) == session.inventoryIdentity);
}

FileLoad ReloadInventory(Session& session, Inventory& inventory, FileObserver& observer) {
    auto fresh = std::make_unique<Inventory>();
    FileIdentity identity;
    const FileLoad result = ReadInventoryFile(session.inventoryPath, *fresh, observer, &identity);
    if (result != FileLoad::Done) return result;
    inventory = *fresh;
    session.inventoryIdentity = identity;
    session.savedThisRun = false;
    std::vector<PurchaseRecord> waiting = std::move(session.pendingHistory);
    SetLoadedState(session, inventory);
    session.pendingHistory = std::move(waiting);
    return FileLoad::Done;
}

FileSave WriteInventory(Session& session, const Inventory& inventory, FileObserver& observer) {
    if (session.readOnly) {
        std::string copy;
        ImageWrite written = WriteInventoryCopy(session, inventory, copy);
        bool kept = written == ImageWrite::Ok || written == ImageWrite::DirectorySync;
        observer.NotWritable(session.inventoryPath, kept ? copy.c_str() : nullptr);
        // The work is safe in the copy, which the message named; the file stays as it is.
        if (kept) {
            session.unsavedChanges = 0;
            session.pendingHistory.clear();  // in the copy's history
            if (session.keepsRecoveryCopy) RemoveRecoveryCopy(session);
        }
        return FileSave::NotSaved;
    }
    FileHandle file;
    FileLoad opened = OpenInventoryFile(session, file, observer);
    // A file gone missing since the start is written anew: memory holds the only copy.
    if (opened != FileLoad::Done && opened != kMissing) {
        observer.Message("Cannot open inventory file.");
        return FileSave::NotSaved;
    }
    struct stat info {};
    if (opened == FileLoad::Done) {
        if (Files().Fstat(file.get(), &info) != 0) {
            observer.Message("Cannot open inventory file.");
            return FileSave::NotSaved;
        }
        const FileIdentity& known = session.inventoryIdentity;
        if (known.known && !(IdentityOf(info) == known)) {
            file.Close();
            return KeepBesideChangedFile(session, inventory, observer);
        }
    }
    ProgressScope meter(observer, FileJob::Save);
    // The run's first save can be undone: the file as loaded is kept beside it. The copy is a
    // convenience: one that cannot be kept (another user's in a shared folder) never stops the
    // save, and the user hears why.
    std::string why;
    if (opened == FileLoad::Done && !session.savedThisRun &&
        !KeepBackup(session, file.get(), info, why)) {
        observer.BackupNotKept((std::string(session.inventoryPath) + ".bak").c_str(), why.c_str());
    }
    file.Close();
    FileIdentity identity;
    ImageWrite written = WriteInventoryImage(session.inventoryPath, inventory, &meter, &identity);
    if (written == ImageWrite::Ok || written == ImageWrite::DirectorySync) {
        // In place either way: the next save compares with this file.
        session.inventoryIdentity = identity;
        session.savedThisRun = true;
    }
    if (written != ImageWrite::Ok) {
        observer.Message(SaveFailureMessage(written));
        return FileSave::NotSaved;
    }
    meter.Set(1, 1);
    meter.End();
    session.unsavedChanges = 0;
    AppendPendingHistory(session, observer);
    // The copy opened at start is in the file now, and so is what the recovery copy kept.
    if (!session.recoveredCopy.empty()) {
        Files().Unlink(session.recoveredCopy.c_str());
        Files().Unlink(HistoryPathFor(session.recoveredCopy).c_str());
        Files().Unlink(CopyRecordName(session.recoveredCopy).c_str());
        session.recoveredCopy.clear();
    }
    if (session.keepsRecoveryCopy) RemoveRecoveryCopy(session);
    return FileSave::Saved;
}

namespace {

ImageWrite WriteRecoveryCopyAt(const std::string& name, const Session& session,
                               const Inventory& inventory, mode_t mode, const struct stat* like) {
    for (const std::string& part : {name, HistoryPathFor(name), CopyRecordName(name)}) {
        if (!OwnFileOrNone(part)) {
            errno = EEXIST;
            return ImageWrite::Create;
        }
    }
    // The purchases first and the image last: a copy cut short between them books a purchase
    // twice rather than not at all.
    const std::string history = HistoryPathFor(name);
    if (session.pendingHistory.empty()) {
        Files().Unlink(history.c_str());
    } else if (!ReplaceWithText(
                   history,
                   std::string(kHistoryTitle) + "\n" + HistoryLinesText(session.pendingHistory),
                   mode)) {
        return ImageWrite::Create;
    }
    if (!WriteCopyRecord(name, session, mode)) return ImageWrite::Create;
    char temporary[PATH_MAX];
    FileHandle file(CreateTemporary(name.c_str(), temporary));
    if (!file.valid()) return ImageWrite::Create;
    // The inventory's group, as every copy beside it has; the owner stays the user, whose copy
    // it is (and who alone is offered it). A group refused is left as it is.
    if (like) (void)Files().Fchown(file.get(), uid_t(-1), like->st_gid);
    ImageWrite result = Files().Fchmod(file.get(), mode) == 0 ? ImageWrite::Ok : ImageWrite::Create;
    if (result == ImageWrite::Ok) result = WriteBlocks(file.get(), inventory, nullptr);
    if (!file.Close() && result == ImageWrite::Ok) result = ImageWrite::Sync;
    if (result == ImageWrite::Ok && Files().Rename(temporary, name.c_str()) != 0) {
        result = ImageWrite::Rename;
    }
    if (result != ImageWrite::Ok) {
        const int error = errno;
        Files().Unlink(temporary);
        errno = error;
    }
    return result;
}

}  // namespace

ImageWrite WriteRecoveryCopy(const Session& session, const Inventory& inventory,
                             std::string& written) {
    struct stat fileInfo {};
    const bool known = Files().Stat(session.inventoryPath, &fileInfo) == 0;
    const mode_t mode = CopyMode(known ? fileInfo.st_mode : 0600);
    ImageWrite result = ImageWrite::Create;
    for (bool fallback : {false, true}) {
        if (fallback && UserDataFolder(true).empty()) break;
        written = RecoveryCopyName(session, fallback);
        if (written.empty()) continue;
        result =
            WriteRecoveryCopyAt(written, session, inventory, mode, known ? &fileInfo : nullptr);
        if (result == ImageWrite::Ok) return result;
    }
    return result;
}

bool SyncRecoveryCopy(const std::string& path) {
    bool ok = true;
    for (const std::string& part : {HistoryPathFor(path), CopyRecordName(path), path}) {
        FileHandle file(Files().Open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
        if (!file.valid()) {
            if (errno != ENOENT) ok = false;
            continue;
        }
        ok = Files().Fsync(file.get()) == 0 && ok;
    }
    return SyncDirectory(path.c_str()) && ok;
}

void RemoveRecoveryCopy(const Session& session) {
    for (bool fallback : {false, true}) {
        const std::string name = RecoveryCopyName(session, fallback);
        // A copy opened at start goes once a save has put it in the file, not before.
        if (name.empty() || name == session.recoveredCopy || !OwnFileOrNone(name)) continue;
        for (const std::string& part : {name, HistoryPathFor(name), CopyRecordName(name)}) {
            if (OwnFileOrNone(part)) Files().Unlink(part.c_str());
        }
    }
}

void SetAsideRecoveryCopy(const Session& session) {
    for (bool fallback : {false, true}) {
        const std::string name = RecoveryCopyName(session, fallback);
        struct stat info {};
        if (name.empty() || name == session.recoveredCopy || !OwnFileOrNone(name) ||
            Files().Lstat(name.c_str(), &info) != 0) {
            continue;
        }
        auto nameOf = fallback ? FallbackCopyName : EmergencyCopyName;
        for (int n = 0; n < kEmergencyCopies; ++n) {
            const std::string copy = nameOf(session, n);
            // A name whose purchases or record are left from another copy is not free: the
            // moved copy would take them for its own, or leave its own behind to be removed.
            struct stat taken {};
            if (Files().Lstat(HistoryPathFor(copy).c_str(), &taken) == 0 ||
                Files().Lstat(CopyRecordName(copy).c_str(), &taken) == 0) {
                continue;
            }
            // link: never over a copy already there.
            if (link(name.c_str(), copy.c_str()) != 0) {
                if (errno == EEXIST) continue;
                break;
            }
            for (const auto& [from, to] : {std::pair{HistoryPathFor(name), HistoryPathFor(copy)},
                                           std::pair{CopyRecordName(name), CopyRecordName(copy)}}) {
                if (OwnFileOrNone(from) && link(from.c_str(), to.c_str()) == 0) {
                    Files().Unlink(from.c_str());
                }
            }
            Files().Unlink(name.c_str());
            break;
        }
    }
}
