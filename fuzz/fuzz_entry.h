// The libFuzzer entry every target shares: the bytes go to the target's check, whose complaint is
// printed and aborts the run, so libFuzzer keeps the input.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reliability/fuzz_checks.h"

// A smaller quarantine keeps freed blocks out of reuse for as long as any one input lives, and
// keeps the memory it cycles through in cache: runs allocate on every key. The name is the one
// AddressSanitizer looks for.
extern "C" const char* __asan_default_options() {  // NOLINT(bugprone-reserved-identifier)
    return "quarantine_size_mb=16";
}

inline int FuzzCheck(const char* target, const std::string& problem) {
    if (problem.empty()) return 0;
    std::fprintf(stderr, "%s: %s\n", target, problem.c_str());
    std::abort();
}

inline std::string_view FuzzBytes(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A target whose check runs in the kept workspace.
#define ORVIK_WORKSPACE_FUZZER(target, check)                                 \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        static FuzzWorkspace ws;                                              \
        return FuzzCheck(target, check(ws, FuzzBytes(data, size)));           \
    }
