// The one place the print file is opened and written, through the file operations tests can fail.
#pragma once
#include <string_view>

// Opens the print file (mode 0666 before the umask when created); -1 with errno on failure.
int PrintFileOpen(const char* path, int flags);

// Writes code-page-437 lines to an open print file as UTF-8 and closes it on every way out.
class PrintWriter {
  public:
    explicit PrintWriter(int fd) : fd_(fd) {}
    PrintWriter(const PrintWriter&) = delete;
    PrintWriter& operator=(const PrintWriter&) = delete;
    ~PrintWriter() { Close(); }

    // Writes the whole text, its line ends as line ends; false when any of it was not written.
    bool Write(std::string_view cp437);
    // Writes one line whose every byte is a character (a line end from a damaged record too),
    // then the line end.
    bool WriteLine(std::string_view cp437);
    // Closes the file; false when the close reported an error. Closing twice does nothing.
    bool Close();

  private:
    int fd_;
};
