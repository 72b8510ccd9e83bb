// Code page 437 text as Unicode, for the files people read on this platform.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of a code-page-437 byte (the graphic glyphs for 0x01-0x1F and 0x7F).
char32_t Cp437CodePoint(uint8_t c);

// The UTF-8 form of code-page-437 text: one character per byte, so widths stay as counted.
std::string Utf8FromCp437(std::string_view text);
