/*
 * Keeps the side file of trip lines beside an inventory. Begin, Finish and Fail each add one line
 * through Append, which opens, checks, writes and fsyncs it. Find reads the whole file back to
 * learn what became of one trip identity. Every open refuses a symbolic link, and both readers and
 * writers refuse anything but a regular file. Append also refuses a file with more than one link.
 * Find builds its answer from the lines in file order, so the lines for one trip only make sense
 * as a begun line followed by its booked or failed line.
 */
#include "serve/trip_ledger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/safe_open.h"

namespace {

// With O_NOFOLLOW, open fails with ELOOP when the name itself is a symbolic link, so that case
// gets its own words; every other error goes to FileErrorText.
std::string Reason(int error) {
    return error == ELOOP ? "a symbolic link holds its name" : FileErrorText(error);
}

}  // namespace

TripLedger::TripLedger(const std::string& inventoryPath)
    : inventoryPath_(inventoryPath), path_(inventoryPath) {
    path_ += ".trips";
}

TripLedger::Seen TripLedger::Find(const std::string& id, std::string& answer,
                                  std::string& why) const {
    // O_NONBLOCK keeps the open from waiting on a FIFO put in the file's place; the S_ISREG check
    // below then refuses it.
    const int fd = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // No ledger yet means no trip was ever begun against this inventory.
    if (fd < 0 && errno == ENOENT) return Seen::None;
    if (fd < 0) {
        why = Reason(errno);
        return Seen::Refused;
    }
    struct stat info {};
    std::string text;
    if (fstat(fd, &info) != 0) {
        why = Reason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
    } else if (info.st_size > kLargestLedger) {
        why = "larger than 16 MiB: move it aside (no trip booked so far can then be told again)";
    } else {
        text.resize(size_t(info.st_size));
        size_t have = 0;
        // Reads until the buffer is full or a read returns nothing or fails. The text is then cut
        // to what arrived, so a file that shrank after fstat yields only the bytes still there.
        while (have < text.size()) {
            const ssize_t got = read(fd, text.data() + have, text.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            have += size_t(got);
        }
        text.resize(have);
    }
    close(fd);
    if (!why.empty()) return Seen::Refused;
    Seen seen = Seen::None;
    size_t at = 0;
    // Each complete line is WORD ID [ANSWER]. A line with no space is skipped. For "booked ID 3
    // done" the id is the text between the first two spaces, and the answer is everything after
    // the second space, spaces included.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A line cut short by a crash is no line.
        if (end == std::string::npos) break;
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string word = line.substr(0, space);
        const size_t idEnd = line.find(' ', space + 1);
        const std::string lineId = line.substr(
            space + 1, idEnd == std::string::npos ? std::string::npos : idEnd - space - 1);
        if (lineId != id) continue;
        // A later begun line never hides a booking. A failed line clears only a Begun state. The
        // last booked line's answer is kept. Example: "begun X", "failed X", "begun X" leaves
        // Begun, while "begun X", "booked X A", "begun X" leaves Booked with answer A.
        if (word == "begun" && seen != Seen::Booked) {
            seen = Seen::Begun;
        } else if (word == "failed" && seen == Seen::Begun) {
            seen = Seen::None;
        } else if (word == "booked" && idEnd != std::string::npos) {
            seen = Seen::Booked;
            answer = line.substr(idEnd + 1);
        }
    }
    return seen;
}

bool TripLedger::Append(const std::string& line, std::string& why) {
    int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // The created descriptor is closed and the path opened again with the same flags as an
    // existing file, so the write below goes through the same append open in both cases.
    if (fd < 0 && errno == ENOENT) {
        // A new side file keeps the inventory's mode and group, as the others do.
        struct stat inventory {};
        fd = CreateOwnFile(path_.c_str(), 0600);
        // The inventory's mode passes through CopyMode and is masked with 0666, so no execute bit
        // is set. If the inventory cannot be stat'ed, the file stays at 0600.
        if (fd >= 0 && stat(inventoryPath_.c_str(), &inventory) == 0) {
            KeepOwnership(fd, inventory, CopyMode(inventory.st_mode) & 0666);
        }
        if (fd >= 0) {
            close(fd);
            fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
    }
    if (fd < 0) {
        why = path_ + ": " + Reason(errno);
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (ok && (!S_ISREG(info.st_mode) || info.st_nlink > 1)) {
        why = path_ + ": not a regular file of its own (a folder, a device or a hard link)";
        close(fd);
        return false;
    }
    // One write call per line, and a short write counts as a failure. The fsync makes the line
    // durable before the caller goes on to book or to answer.
    ok = ok && write(fd, line.data(), line.size()) == ssize_t(line.size()) && fsync(fd) == 0;
    if (!ok) why = path_ + ": " + Reason(errno);
    // A close error is reported only when everything before it succeeded, so the first error's
    // words are the ones kept.
    if (close(fd) != 0 && ok) {
        ok = false;
        why = path_ + ": " + Reason(errno);
    }
    return ok;
}

bool TripLedger::Begin(const std::string& id, std::string& why) {
    return Append("begun " + id + "\n", why);
}

// Find takes everything after the id as the answer, so the answer may hold spaces. The id cannot,
// since ReadTripRequest takes only 32 hexadecimal digits.
bool TripLedger::Finish(const std::string& id, const std::string& answer, std::string& why) {
    return Append("booked " + id + " " + answer + "\n", why);
}

bool TripLedger::Fail(const std::string& id, std::string& why) {
    return Append("failed " + id + "\n", why);
}
