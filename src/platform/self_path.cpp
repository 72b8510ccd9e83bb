/*
 * Reads the /proc/self/exe link; if nothing is read, the result is empty.
 */
#include "platform/self_path.h"

#include <unistd.h>

#include <climits>

std::string RunningProgramPath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}
