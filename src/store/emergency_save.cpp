#include "store/emergency_save.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/inventory.h"
#include "core/session.h"
#include "core/text_format.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/safe_open.h"

namespace {

// Names are looked up one by one (no directory listing): a run of misses this long ends the look.
constexpr int kMissesEndingTheLook = 16;
// A record is a few lines; anything larger is no record of ours.
constexpr long kLargestRecord = 8192;
constexpr char kRecordTitle[] = "orvik copy 1";

// base with ".save" appended, then ".save.1", ".save.2", ...
std::string NumberedCopy(std::string base, int n) {
    base += ".save";
    if (n > 0) base.append(1, '.').append(std::to_string(n));
    return base;
}

bool NewerThan(const struct stat& a, const struct stat& b) {
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// FNV-1a: short, stable from one version to the next, and enough to keep two folders apart (the
// record tells for certain).
std::string PathHash(const std::string& path) {
    uint32_t h = 2166136261u;
    for (char c : path) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return FormatText("%08" PRIx32, h);
}

// The data folder's name for a copy of this inventory, before its ending; "" while there is no
// data folder (a copy is written there only once it is made). Its name asks for the inventory's
// full path, which most starts never need.
// fullPath, when given, holds the inventory's full path once it is worked out, for a caller that
// needs it again.
std::string FallbackBase(const Session& session, std::string* fullPath = nullptr) {
    std::string folder = UserDataFolder(false);
    struct stat info {};
    if (folder.empty() || Files().Stat(folder.c_str(), &info) != 0) return "";
    std::string path = session.inventoryPath;
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string whole;
    std::string& full = fullPath ? *fullPath : whole;
    if (full.empty()) full = InventoryFullPath(session);
    return folder + "/" + base + "-" + PathHash(full);
}

// A path on one line of the record: line ends and the escape itself escaped.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '%') {
            out += "%25";
        } else if (c == '\n') {
            out += "%0A";
        } else if (c == '\r') {
            out += "%0D";
        } else {
            out += c;
        }
    }
    return out;
}

struct CopyRecord {
    std::string inventory;
    FileIdentity identity;
};

enum class RecordRead { Read, None, NotOurs };

// The record beside copy, read only when it is the user's own regular file.
RecordRead ReadCopyRecord(const std::string& copy, CopyRecord& record) {
    const std::string name = CopyRecordName(copy);
    struct stat info {};
    if (Files().Lstat(name.c_str(), &info) != 0) return RecordRead::None;
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_size > kLargestRecord) {
        return RecordRead::NotOurs;
    }
    FileHandle file(Files().Open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    if (!file.valid()) return RecordRead::NotOurs;
    char text[kLargestRecord + 1];
    const ssize_t got = ReadAll(file.get(), text, kLargestRecord);
    if (got < 0) return RecordRead::NotOurs;
    std::string all(text, size_t(got));
    size_t at = 0;
    auto line = [&]() {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        std::string l = all.substr(at, end - at);
        at = end + 1;
        return l;
    };
    if (line() != kRecordTitle) return RecordRead::NotOurs;
    std::string path = line();
    if (path.rfind("inventory ", 0) != 0) return RecordRead::NotOurs;
    path.erase(0, 10);
    for (size_t k = 0; (k = path.find('%', k)) != std::string::npos; ++k) {
        const std::string code = path.substr(k + 1, 2);
        const char c = code == "25" ? '%' : code == "0A" ? '\n' : code == "0D" ? '\r' : 0;
        if (c == 0) return RecordRead::NotOurs;
        path.replace(k, 3, 1, c);
    }
    record.inventory = path;
    unsigned long long device = 0, inode = 0;
    long long size = 0, seconds = 0, nanoseconds = 0;
    if (std::sscanf(line().c_str(), "identity %llu %llu %lld %lld %lld", &device, &inode, &size,
                    &seconds, &nanoseconds) == 5) {
        record.identity = {true,          uint64_t(device), uint64_t(inode),
                           int64_t(size), int64_t(seconds), int64_t(nanoseconds)};
    }
    return RecordRead::Read;
}

}  // namespace

std::string EmergencyCopyName(const Session& session, int n) {
    return NumberedCopy(session.inventoryPath, n);
}

std::string EmergencyCopyPath(const Session& session) {
    return EmergencyCopyName(session, 0);
}

std::string UserDataFolder(bool make) {
    std::string base = UserDataHome(UserHome());
    if (base.empty()) return "";
    std::string folder = base + "/orvik";
    if (make) {
        // Each level as the XDG rules say: the user's alone.
        for (size_t slash = 1; (slash = folder.find('/', slash)) != std::string::npos; ++slash) {
            mkdir(folder.substr(0, slash).c_str(), 0700);
        }
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

std::string FallbackCopyName(const Session& session, int n) {
    std::string base = FallbackBase(session);
    return base.empty() ? "" : NumberedCopy(base, n);
}

std::string RecoveryCopyName(const Session& session, bool fallback) {
    if (!fallback) return std::string(session.inventoryPath) + ".recovery";
    std::string base = FallbackBase(session);
    return base.empty() ? "" : base + ".recovery";
}

std::string InventoryFullPath(const Session& session) {
    std::string path = session.inventoryPath;
    const size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char resolved[PATH_MAX];
    if (realpath(dir.c_str(), resolved)) {
        dir = resolved;
    } else if (dir[0] != '/' && getcwd(resolved, sizeof resolved)) {
        dir = std::string(resolved) + "/" + dir;
    }
    return dir == "/" ? "/" + base : dir + "/" + base;
}

std::string CopyRecordName(const std::string& copy) {
    return copy + ".whose";
}

bool WriteCopyRecord(const std::string& copy, const Session& session, mode_t mode) {
    const FileIdentity& id = session.inventoryIdentity;
    std::string text =
        std::string(kRecordTitle) + "\ninventory " + OneLine(InventoryFullPath(session)) + "\n";
    if (id.known) {
        text += FormatText(
            "identity %llu %llu %lld %lld %lld\n", static_cast<unsigned long long>(id.device),
            static_cast<unsigned long long>(id.inode), static_cast<long long>(id.size),
            static_cast<long long>(id.modifiedSeconds),
            static_cast<long long>(id.modifiedNanoseconds));
    }
    return ReplaceWithText(CopyRecordName(copy), text, mode);
}

bool ReplaceWithText(const std::string& path, std::string_view text, mode_t mode) {
    const std::string temporary = path + FormatText(".%d.tmp", int(getpid()));
    Files().Unlink(temporary.c_str());
    FileHandle file(CreateOwnFile(temporary.c_str(), mode));
    if (!file.valid()) return false;
    bool ok = WriteAll(file.get(), text.data(), text.size());
    ok = file.Close() && ok;
    ok = ok && Files().Rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        Files().Unlink(temporary.c_str());
        errno = error;
    }
    return ok;
}

bool OwnFileOrNone(const std::string& path, std::string* owner) {
    struct stat info {};
    if (Files().Lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (S_ISREG(info.st_mode) && info.st_uid == geteuid()) return true;
    if (owner) *owner = UserText(info.st_uid);
    return false;
}

NewerCopies NewerEmergencyCopies(const Session& session) {
    struct stat fileInfo {};
    const bool fileKnown = Files().Stat(session.inventoryPath, &fileInfo) == 0;
    const FileIdentity current = fileKnown ? IdentityOf(fileInfo) : FileIdentity{};
    // Worked out once, when the data folder's names or a record ask for it.
    std::string fullPath;
    NewerCopies found;
    struct stat newest {};
    std::vector<std::pair<dev_t, ino_t>> seen;
    auto consider = [&](const std::string& name, bool beside) {
        struct stat info {};
        // lstat: a link planted under a copy's name is no copy of ours.
        if (name.empty() || Files().Lstat(name.c_str(), &info) != 0) return false;
        if (!S_ISREG(info.st_mode)) return true;
        // The inventory's folder may be the data folder itself: one file, counted once.
        for (const auto& [device, inode] : seen) {
            if (device == info.st_dev && inode == info.st_ino) return true;
        }
        seen.emplace_back(info.st_dev, info.st_ino);
        if (info.st_uid != geteuid()) {
            if (found.foreign.empty()) {
                found.foreign = name;
                found.foreignOwner = UserText(info.st_uid);
            }
            return true;
        }
        CopyRecord record;
        const RecordRead read = ReadCopyRecord(name, record);
        if (read == RecordRead::Read && fullPath.empty()) fullPath = InventoryFullPath(session);
        if (read == RecordRead::Read && record.inventory != fullPath) return true;
        // Only a copy beside the file tells by its name alone whose it is (an older Orvik's).
        if (read != RecordRead::Read && !beside) return true;
        const bool sameFile =
            read == RecordRead::Read && record.identity.known && record.identity == current;
        if (fileKnown && !sameFile && !NewerThan(info, fileInfo)) return true;
        if (found.count++ == 0 || NewerThan(info, newest)) {
            newest = info;
            found.newest = name;
        }
        return true;
    };
    // The names' stems, worked out once.
    const std::string fallback = FallbackBase(session, &fullPath);
    for (bool beside : {true, false}) {
        const std::string stem = beside ? std::string(session.inventoryPath) : fallback;
        if (stem.empty()) continue;
        consider(stem + ".recovery", beside);
        for (int n = 0, misses = 0; n < kEmergencyCopies && misses < kMissesEndingTheLook; ++n) {
            misses = consider(NumberedCopy(stem, n), beside) ? 0 : misses + 1;
        }
    }
    return found;
}
