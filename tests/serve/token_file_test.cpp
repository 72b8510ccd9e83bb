// The access token's file: private, never through a link, refused when others could read it.
#include "serve/token_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/safe_open.h"
#include "support/harness.h"

namespace {

// lstat reports a link itself rather than its target; masking with 07777 keeps permission, setuid,
// setgid and sticky bits and drops the file type. A failed lstat leaves the zeroed struct, giving
// 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(TokenFile, NewTokensAreLongRandomAndKeptPrivately) {
    TempDir dir;
    std::string a, b, why;
    ASSERT_TRUE(NewToken(a, why)) << why;
    ASSERT_TRUE(NewToken(b, why)) << why;
    // Two fresh tokens must differ, and each must be 32 lowercase hex digits.
    EXPECT_EQ(a.size(), 32u);  // 128 bits
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);

    // With umask 0 nothing narrows the mode a file is created with, so 0600 must come from the
    // writer itself. The umask is restored before the ASSERT, which could otherwise return early
    // and leave it at 0.
    const mode_t old = umask(0);  // a careless umask must not widen the file
    const bool written = WriteTokenFile(dir.File("inv.serve"), {a, 8123}, why);
    umask(old);
    ASSERT_TRUE(written) << why;
    EXPECT_EQ(ModeOf(dir.File("inv.serve")), 0600u);
    ServeSettings read;
    EXPECT_EQ(ReadTokenFile(dir.File("inv.serve"), read, why), TokenRead::Read) << why;
    EXPECT_EQ(read.token, a);
    EXPECT_EQ(read.port, 8123);

    // Replaced whole, as --new-token does.
    ASSERT_TRUE(WriteTokenFile(dir.File("inv.serve"), {b, 8123}, why));
    EXPECT_EQ(ReadTokenFile(dir.File("inv.serve"), read, why), TokenRead::Read);
    EXPECT_EQ(read.token, b);
    // Replacing the token leaves no file named inv.serve.new beside it.
    EXPECT_FALSE(dir.Exists("inv.serve.new"));
}

// Each case is one reason for refusal. 0644 and 0640 fail on mode alone, since group read counts
// too. "G" is not a lowercase hex digit, 70000 is beyond 65535 and 5000 bytes is too large. Each
// message is matched by a fragment only.
TEST(TokenFile, WhatIsRefused) {
    TempDir dir;
    const std::string good = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string text;
        mode_t mode;
        std::string why;
    } cases[] = {
        {"token=" + good + "\nport=80\n", 0644, "others may read it"},
        {"token=" + good + "\nport=80\n", 0640, "others may read it"},
        {"token=0123\n", 0600, "no token of 32"},
        {"token=" + good.substr(0, 31) + "G\n", 0600, "no token of 32"},
        {"port=80\n", 0600, "no token of 32"},
        {"token=" + good + "\nport=70000\n", 0600, "its port"},
        {"token=" + good + "\nport=\n", 0600, "its port"},
        {std::string(5000, 'x'), 0600, "too large"},
    };
    for (const Case& c : cases) {
        dir.Write("t.serve", c.text);
        // The mode is set after writing, so the case's mode holds whatever mode Write created the
        // file with.
        chmod(dir.File("t.serve").c_str(), c.mode);
        ServeSettings settings;
        std::string why;
        EXPECT_EQ(ReadTokenFile(dir.File("t.serve"), settings, why), TokenRead::Refused) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        // A refusal leaves the token empty even where a valid token line came before the bad port.
        EXPECT_TRUE(settings.token.empty());
    }
    ServeSettings settings;
    std::string why;
    // A file that is not there is Missing, told apart from Refused.
    EXPECT_EQ(ReadTokenFile(dir.File("missing.serve"), settings, why), TokenRead::Missing);
}

// A link planted at the token's name is neither read nor written through.
TEST(TokenFile, ALinkIsNeverFollowed) {
    TempDir dir;
    dir.Write("target", "keep");
    ASSERT_EQ(symlink(dir.File("target").c_str(), dir.File("inv.serve").c_str()), 0);
    ServeSettings settings;
    std::string why;
    EXPECT_EQ(ReadTokenFile(dir.File("inv.serve"), settings, why), TokenRead::Refused);
    EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
    // Writing replaces the link itself: the target still holds "keep", and the name then reads as
    // a token file.
    ASSERT_TRUE(
        WriteTokenFile(dir.File("inv.serve"), {"0123456789abcdef0123456789abcdef", 1}, why));
    EXPECT_EQ(dir.Read("target"), "keep");
    EXPECT_EQ(ModeOf(dir.File("inv.serve")) & S_IFMT, 0u);
    EXPECT_EQ(ReadTokenFile(dir.File("inv.serve"), settings, why), TokenRead::Read) << why;
}

// Another user's file in a shared sticky folder: this user can neither read nor replace it, and
// is told whose it is and what to do, also when the replacing is tried.
TEST(TokenFile, AnotherUsersFileInASharedFolderIsNamedWithWhatToDo) {
    // Runs as root so a forked child can become user 1002 while the file belongs to 1001.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    const std::string good = "0123456789abcdef0123456789abcdef";
    TempDir dir;
    const std::string shared = dir.File("shared"), path = shared + "/inv.serve";
    // mkdir's mode is narrowed by the umask, so chmod sets 01777 exactly: sticky, and writable by
    // all.
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    // 0711 lets user 1002 pass through the temporary folder to reach shared without listing it.
    ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
    std::string why;
    ASSERT_TRUE(WriteTokenFile(path, {good, 1}, why)) << why;
    ASSERT_EQ(chown(path.c_str(), 1001, 1001), 0);
    EXPECT_EQ(AnotherUsersToken(path), "") << "the superuser may remove it";

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        std::string told = "could not become user 1002";
        // The group is changed first: once the user id is no longer root, setresgid would be
        // refused.
        if (setresgid(1002, 1002, 1002) == 0 && setresuid(1002, 1002, 1002) == 0) {
            std::string written;
            const bool replaced = WriteTokenFile(path, {good, 2}, written);
            // Sends AnotherUsersToken's text, a newline, then "replaced" or the write's reason.
            told = AnotherUsersToken(path) + "\n" + (replaced ? "replaced" : written);
        }
        const ssize_t n = write(pipeEnds[1], told.data(), told.size());
        // _exit ends the child without running exit handlers or flushing the stdio state it shares
        // with the parent.
        _exit(n == ssize_t(told.size()) ? 0 : 1);
    }
    // The parent closes its write end so that read sees end of file once the child exits.
    close(pipeEnds[1]);
    std::string told;
    char buffer[1024];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string whose = "the file is " + UserText(1001) + "'s";
    const size_t end = told.find('\n');
    ASSERT_NE(end, std::string::npos) << told;
    EXPECT_EQ(told.find(whose), 0u) << told;
    EXPECT_NE(told.find("ask one of them"), std::string::npos) << told;
    // The write's refusal is the same text as AnotherUsersToken, prefixed with the path and ": ".
    EXPECT_EQ(told.substr(end + 1), path + ": " + told.substr(0, end));
    ServeSettings kept;
    // Root reading a file owned by 1001 is refused; once the file is root's, port 1 shows the
    // child's write with port 2 never replaced it.
    EXPECT_EQ(ReadTokenFile(path, kept, why), TokenRead::Refused);
    ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    ASSERT_EQ(ReadTokenFile(path, kept, why), TokenRead::Read) << why;
    EXPECT_EQ(kept.port, 1);
}

// A change to the last or first digit, one digit fewer, one more, or an empty token are each not
// the same.
TEST(TokenFile, SameToken) {
    const std::string token = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string given;
        bool same;
    } cases[] = {
        {token, true},
        {token.substr(0, 31) + "e", false},
        {"1" + token.substr(1), false},
        {token.substr(0, 31), false},
        {token + "0", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SameToken(c.given, token), c.same) << c.given;
}

}  // namespace
