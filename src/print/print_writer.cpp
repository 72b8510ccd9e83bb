#include "print/print_writer.h"

#include <fcntl.h>

#include <string>

#include "core/cp437_text.h"
#include "store/file_ops.h"
#include "store/safe_open.h"

int PrintFileOpen(const char* path, int flags) {
    // A FIFO nobody reads fails here (ENXIO) instead of swallowing the list.
    return OpenNamedFile(path, flags, 0666, false);
}

bool PrintWriter::Write(std::string_view cp437) {
    if (fd_ < 0) return false;
    // Line ends stay line ends; every other byte is a character of code page 437.
    std::string bytes;
    size_t from = 0;
    for (size_t end; (end = cp437.find('\n', from)) != std::string_view::npos; from = end + 1) {
        bytes += Utf8FromCp437(cp437.substr(from, end - from));
        bytes += '\n';
    }
    bytes += Utf8FromCp437(cp437.substr(from));
    return WriteAll(fd_, bytes.data(), bytes.size());
}

bool PrintWriter::WriteLine(std::string_view cp437) {
    if (fd_ < 0) return false;
    std::string bytes = Utf8FromCp437(cp437);
    bytes += '\n';
    return WriteAll(fd_, bytes.data(), bytes.size());
}

bool PrintWriter::Close() {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    return Files().Close(fd) == 0;
}
