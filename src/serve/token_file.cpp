/*
 * Keeps the page's access token and port in a small key=value file beside the inventory.
 * ReadTokenFile opens the file without following links and refuses it unless it is a regular file
 * of this user's, owner-only, at most 4096 bytes, and holding a valid token. WriteTokenFile writes
 * and syncs a ".new" file, then renames it over the old one, so the old file stays whole until the
 * new one replaces it. NewToken draws the token from getrandom, and SameToken checks a presented
 * token against it.
 */
#include "serve/token_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/safe_open.h"

namespace {

// Sixteen random bytes, two lowercase hex digits each, make the 32 characters that IsToken
// demands.
constexpr size_t kTokenBytes = 16;
constexpr size_t kTokenDigits = 2 * kTokenBytes;
// A token file is a few lines; anything larger is not one.
constexpr off_t kLargestTokenFile = 4096;

bool IsToken(std::string_view text) {
    if (text.size() != kTokenDigits) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string SystemReason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The system's reason for a failure at path, or who stands in the way there.
std::string ReasonAt(const std::string& path) {
    // errno is saved first because the call below may overwrite it.
    const int error = errno;
    const std::string blocked = AnotherUsersToken(path);
    return path + ": " + (blocked.empty() ? std::strerror(error) : blocked);
}

}  // namespace

std::string AnotherUsersToken(const std::string& path) {
    std::string folderOwner;
    const std::string owner = AnotherUsersFile(path.c_str(), &folderOwner);
    if (owner.empty()) return "";
    return "the file is " + owner + "'s, and only they or the folder's owner (" + folderOwner +
           ") may remove it: ask one of them to, or serve another inventory file";
}

std::string TokenPathFor(const std::string& inventoryPath) {
    std::string path = inventoryPath;
    path += ".serve";
    return path;
}

TokenRead ReadTokenFile(const std::string& path, ServeSettings& settings, std::string& why) {
    why.clear();
    // O_NONBLOCK keeps open from hanging on a FIFO at path, which the S_ISREG check then refuses.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return TokenRead::Missing;
    if (fd < 0) {
        why = errno == ELOOP ? "a symbolic link holds its name" : std::strerror(errno);
        return TokenRead::Refused;
    }
    struct stat info {};
    std::string text;
    bool readable = fstat(fd, &info) == 0;
    if (!readable) {
        why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
    } else if (info.st_uid != geteuid()) {
        why = "another user's file (" + UserText(info.st_uid) + ")";
    } else if ((info.st_mode & 077) != 0) {
        // Whoever can read the token can use the inventory's page.
        why = "others may read it (it must be mode 600)";
    } else if (info.st_size > kLargestTokenFile) {
        why = "too large to be a token file";
    } else {
        // st_size is at most 4096 here, so one read into this buffer takes the whole file as
        // measured.
        char buffer[kLargestTokenFile + 1];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            why = std::strerror(errno);
        } else {
            text.assign(buffer, size_t(got));
        }
    }
    close(fd);
    if (!why.empty()) return TokenRead::Refused;
    // Parsing goes into a copy, so settings changes only when the whole file proves good. Unknown
    // keys are skipped, a later token= or port= line overrides an earlier one, and without port=
    // the port is 0.
    ServeSettings read{};
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("token=", 0) == 0) {
            read.token = std::string(line.substr(6));
        } else if (line.rfind("port=", 0) == 0) {
            const std::string number(line.substr(5));
            char* stop = nullptr;
            const long port = std::strtol(number.c_str(), &stop, 10);
            // stop must land on the terminator, so "80x" and "" are refused, and "-1" and "70000"
            // fail the range check.
            if (number.empty() || *stop != '\0' || port < 0 || port > 65535) {
                why = "its port is no number from 0 to 65535";
                return TokenRead::Refused;
            }
            read.port = int(port);
        }
    }
    if (!IsToken(read.token)) {
        why = "it holds no token of 32 hexadecimal digits";
        return TokenRead::Refused;
    }
    settings = read;
    return TokenRead::Read;
}

bool WriteTokenFile(const std::string& path, const ServeSettings& settings, std::string& why) {
    std::string temporary = path;
    temporary += ".new";
    // Left by a start that was killed while writing: Orvik's own, never followed.
    struct stat left {};
    // lstat removes a link left at the ".new" name itself rather than its target; anything other
    // than a file or link is left alone.
    if (lstat(temporary.c_str(), &left) == 0 && (S_ISREG(left.st_mode) || S_ISLNK(left.st_mode))) {
        unlink(temporary.c_str());
    }
    const int fd = CreateOwnFile(temporary.c_str(), 0600);
    if (fd < 0) {
        why = ReasonAt(temporary);
        return false;
    }
    char text[160];
    // snprintf returns the length it wanted, so an n not below sizeof text fails the write instead
    // of storing a cut line.
    const int n = std::snprintf(text, sizeof text,
                                "# orvik-serve: the phone page's access token and port. Private.\n"
                                "token=%s\nport=%d\n",
                                settings.token.c_str(), settings.port);
    // The umask may have left more than asked for, or less.
    bool written = fchmod(fd, 0600) == 0 && n > 0 && size_t(n) < sizeof text &&
                   write(fd, text, size_t(n)) == n && fsync(fd) == 0;
    if (!written) why = SystemReason(temporary.c_str());
    // close can report a delayed write error. It counts only when everything before succeeded, so
    // the first reason stays in why.
    if (close(fd) != 0 && written) {
        written = false;
        why = SystemReason(temporary.c_str());
    }
    // A rename replaces a link at path itself, never the file it leads to.
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        why = ReasonAt(path);
    }
    // On any failure the temporary goes, and the previous token file stays as it was.
    if (!written) unlink(temporary.c_str());
    return written;
}

bool NewToken(std::string& token, std::string& why) {
    unsigned char bytes[kTokenBytes];
    size_t have = 0;
    // getrandom may return fewer bytes than asked, or fail with EINTR, so it is called until all
    // 16 are filled.
    while (have < sizeof bytes) {
        const ssize_t got = getrandom(bytes + have, sizeof bytes - have, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = SystemReason("getrandom");
            return false;
        }
        have += size_t(got);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    token.clear();
    // Each byte gives its high nibble, then its low one: 0xa7 becomes "a7".
    for (unsigned char b : bytes) {
        token += kDigits[b >> 4];
        token += kDigits[b & 15];
    }
    return true;
}

bool SameToken(std::string_view given, std::string_view token) {
    // Both texts are walked to the longer length, with missing bytes read as 0, and the
    // differences are OR-ed without an early exit. The length mismatch sets difference to 1 first,
    // so "ab" and "ab\0" never compare equal.
    const size_t length = given.size() > token.size() ? given.size() : token.size();
    unsigned difference = given.size() == token.size() ? 0u : 1u;
    for (size_t k = 0; k < length; ++k) {
        const unsigned char a = k < given.size() ? static_cast<unsigned char>(given[k]) : 0;
        const unsigned char b = k < token.size() ? static_cast<unsigned char>(token[k]) : 0;
        difference |= unsigned(a ^ b);
    }
    return difference == 0;
}
