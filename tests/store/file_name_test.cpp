/*
 * Checks WholeFileName on a table of paths: doubled slashes and "." or ".." steps fold away, ".."
 * at the root stays there, and relative names join the working directory.
 */
#include "store/file_name.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>

TEST(FileName, WholeNamesAreAbsoluteAndTidiedByTheirLettersAlone) {
    char buffer[PATH_MAX];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    const std::string cwd = buffer;
    // For a directory under the root, such as /tmp, cutting at the last slash leaves "", so parent
    // is "/"; the case below then writes no doubled slash.
    const std::string parent =
        cwd.substr(0, cwd.rfind('/')).empty() ? "/" : cwd.substr(0, cwd.rfind('/'));
    struct Case {
        std::string given, whole;
    } cases[] = {
        {"/home/ann/SHOPLIST.ORV", "/home/ann/SHOPLIST.ORV"},
        {"/home//ann/./lists/../SHOPLIST.ORV", "/home/ann/SHOPLIST.ORV"},
        {"/../../SHOPLIST.ORV", "/SHOPLIST.ORV"},
        {"/", "/"},
        {"SHOPLIST.ORV", cwd + "/SHOPLIST.ORV"},
        {"./data/../v1.5.orv", cwd + "/v1.5.orv"},
        {"../SHOPLIST.ORV", (parent == "/" ? "" : parent) + "/SHOPLIST.ORV"},
    };
    for (const Case& c : cases) EXPECT_EQ(WholeFileName(c.given), c.whole) << c.given;
}
