// Code page 437 text as Unicode, for the files people read on this platform.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The UTF-8 form of code-page-437 text: one character per byte, so widths stay as counted.
std::string Utf8FromCp437(std::string_view text);
