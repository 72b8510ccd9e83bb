// Every test run gets a home of its own, so a developer's ~/.config/orvik/orvik.cfg (or an
// XDG_CONFIG_HOME) never reaches the program under test.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string home;
pid_t owner = 0;

// Death tests fork: only the process that made the home removes it.
void RemoveHome() {
    std::error_code ignored;
    if (getpid() == owner) std::filesystem::remove_all(home, ignored);
}

[[maybe_unused]] const bool kIsolated = [] {
    char tmpl[] = "/tmp/orvik-home-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) {
        std::perror("orvik tests: cannot make a home");
        std::exit(1);
    }
    home = made;
    owner = getpid();
    setenv("HOME", made, 1);
    unsetenv("XDG_CONFIG_HOME");
    std::atexit(RemoveHome);
    return true;
}();

}  // namespace
