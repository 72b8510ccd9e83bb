// Import files of hostile shapes, each as large as the import takes, and a timed run of the
// program's import of one as a child, for its time and peak resident memory.
//
//   import_driver make SHAPE FILE   write FILE, 4 MiB of SHAPE:
//                                   deep-json       {"items":[[[[...]]]]}
//                                   many-keys-json  {"items":[{"name":"A","k0":0,"k1":0,...}]}
//                                   newlines-csv    nothing but line ends
//                                   commas-csv      a title row of nothing but commas
//                                   semicolons-csv  the same in the decimal-comma convention
//   import_driver run -- cmd args   run the command once, its output thrown away; print the
//                                   milliseconds from start to exit, its peak resident memory in
//                                   KiB and its exit status
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The largest file the import reads.
constexpr size_t kSize = size_t(4) << 20;

bool Make(const std::string& shape, const std::string& path) {
    std::string text;
    text.reserve(kSize);
    if (shape == "deep-json") {
        const std::string head = R"({"items":)";
        const size_t depth = (kSize - head.size() - 1) / 2;
        text = head + std::string(depth, '[') + std::string(depth, ']') + "}";
    } else if (shape == "many-keys-json") {
        text = R"({"items":[{"name":"A")";
        const std::string tail = "}]}";
        for (long k = 0;; ++k) {
            const std::string member = ",\"k" + std::to_string(k) + "\":0";
            if (text.size() + member.size() + tail.size() > kSize) break;
            text += member;
        }
        text += tail;
    } else if (shape == "newlines-csv") {
        text.assign(kSize, '\n');
    } else if (shape == "commas-csv") {
        text = "name" + std::string(kSize - 6, ',') + "\r\n";
    } else if (shape == "semicolons-csv") {
        text = "name" + std::string(kSize - 6, ';') + "\r\n";
    } else {
        std::fprintf(stderr, "import_driver: unknown shape '%s'\n", shape.c_str());
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    return bool(out);
}

int Run(char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) return 1;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %ld %d\n", ms, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "make") == 0) return Make(argv[2], argv[3]) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "run") == 0 && std::strcmp(argv[2], "--") == 0) {
        return Run(argv + 3);
    }
    std::fprintf(stderr, "usage: import_driver make SHAPE FILE | run -- cmd args\n");
    return 2;
}
