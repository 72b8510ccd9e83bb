/*
 * Makes a path absolute for messages by splitting it on slashes and rebuilding it from the parts
 * that remain; nothing but the working directory is read from the system.
 */
#include "store/file_name.h"

#include <limits.h>
#include <unistd.h>

#include <string_view>
#include <vector>

std::string WholeFileName(const std::string& path) {
    std::string whole = path;
    if (path.empty() || path.front() != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return path;
        whole = std::string(cwd) + "/" + path;
    }
    std::vector<std::string_view> parts;
    std::string_view rest(whole);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // A ".." above the root is dropped: "/../x" gives "/x".
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string tidy;
    for (std::string_view part : parts) {
        tidy += '/';
        tidy += part;
    }
    return tidy.empty() ? "/" : tidy;
}
