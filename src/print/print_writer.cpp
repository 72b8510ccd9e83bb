#include "print/print_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/cp437_text.h"

namespace {

// The test seam: which write fails, and how many have been made since it was set.
struct WriteFault {
    int failAt = 0;
    int writes = 0;
};
WriteFault fault;

bool InjectedFailure() {
    if (fault.failAt == 0) return false;
    if (++fault.writes != fault.failAt) return false;
    errno = ENOSPC;
    return true;
}

}  // namespace

void FailPrintWriteAt(int nth) {
    fault = WriteFault{nth, 0};
}

int PrintFileOpen(const char* path, int flags) {
    return open(path, flags | O_CLOEXEC, 0666);
}

bool PrintWriter::Write(std::string_view cp437) {
    if (fd_ < 0) return false;
    if (InjectedFailure()) return false;
    // Line ends stay line ends; every other byte is a character of code page 437.
    std::string bytes;
    size_t from = 0;
    for (size_t end; (end = cp437.find('\n', from)) != std::string_view::npos; from = end + 1) {
        bytes += Utf8FromCp437(cp437.substr(from, end - from));
        bytes += '\n';
    }
    bytes += Utf8FromCp437(cp437.substr(from));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool PrintWriter::Close() {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
}
