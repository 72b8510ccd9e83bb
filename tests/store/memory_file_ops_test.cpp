// The in-memory files behave as the program expects of the disk, so fuzzers that run on them
// test what a user's machine would do.
#include "support/memory_file_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "store/file_ops.h"

namespace {

TEST(MemoryFileOps, CreatesReadsWritesRenamesAndRemovesAsTheDiskDoes) {
    MemoryFileOps files;
    files.Put("/d/a", "old");
    // Put seeds "/d/a", so O_CREAT|O_EXCL must fail with EEXIST, and a missing name opened without
    // O_CREAT fails with ENOENT, as open(2) does.
    EXPECT_EQ(files.Open("/d/a", O_WRONLY | O_CREAT | O_EXCL, 0600), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(files.Open("/d/missing", O_RDWR, 0), -1);
    EXPECT_EQ(errno, ENOENT);

    int fd = files.Open("/d/b", O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(files.Write(fd, "new bytes", 9), 9);
    struct stat info {};
    ASSERT_EQ(files.Fstat(fd, &info), 0);
    EXPECT_EQ(info.st_size, 9);
    // st_mode also carries the file-type bits, so masking with 07777 leaves only the 0600 that
    // Open was given.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(files.Close(fd), 0);
    EXPECT_EQ(files.Close(fd), -1) << "a descriptor closes once";

    // An open file keeps its bytes when its name is replaced or removed.
    int reader = files.Open("/d/a", O_RDONLY, 0);
    // reader was opened before the rename, so it still reads the three bytes "old" while the name
    // now leads to the nine bytes written to "/d/b".
    ASSERT_EQ(files.Rename("/d/b", "/d/a"), 0);
    char buffer[16] = {};
    EXPECT_EQ(files.Read(reader, buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer), "old");
    EXPECT_EQ(*files.Get("/d/a"), "new bytes");
    EXPECT_EQ(files.Get("/d/b"), nullptr);
    EXPECT_EQ(files.Stat("/d/b", &info), -1);

    // O_TRUNC empties the named file at open time, before any write, so Get sees "" at once.
    int truncating = files.Open("/d/a", O_RDWR | O_TRUNC, 0);
    EXPECT_EQ(*files.Get("/d/a"), "");
    EXPECT_EQ(files.Unlink("/d/a"), 0);
    EXPECT_EQ(files.Unlink("/d/a"), -1);
    EXPECT_EQ(files.Write(truncating, "x", 1), 1) << "still writable after the unlink";
    EXPECT_GE(files.Open("/d", O_RDONLY | O_DIRECTORY, 0), 0) << "directories open to be flushed";
}

TEST(MemoryFileOps, ServesATextFileLineByLine) {
    MemoryFileOps files;
    // The explicit length 16 keeps the embedded NUL and the "x\nlast" after it; built from the
    // literal alone, the string would stop at the NUL.
    files.Put("/d/orvik.cfg", std::string("[A]\nKey=1\0x\nlast", 16));
    std::FILE* text = fdopen(files.OpenText("/d/orvik.cfg"), "r");
    ASSERT_NE(text, nullptr);
    char line[32];
    std::string lines;
    while (std::fgets(line, sizeof line, text)) lines += std::string(line) + "|";
    std::fclose(text);
    EXPECT_EQ(lines, "[A]\n|Key=1|last|") << "a NUL ends what a line's text shows, as on disk";
    EXPECT_EQ(files.OpenText("/d/none"), -1);
}

}  // namespace
