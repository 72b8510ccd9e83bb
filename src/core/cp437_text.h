// Code page 437 text as Unicode, for the files people read on this platform, and Unicode text
// back as code page 437 shows it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The UTF-8 form of code-page-437 text: one character per byte, so widths stay as counted.
std::string Utf8FromCp437(std::string_view text);

// The character of UTF-8 text that begins at text[at], moving at past it; U+FFFD for a byte that
// begins none (it alone is passed).
char32_t NextUtf8Character(std::string_view text, size_t& at);

// UTF-8 text as the code page 437 bytes whose glyphs show it, one a character: ASCII as itself,
// a character the code page lacks (or a byte that begins none) as '?'.
std::string Cp437FromUtf8Text(std::string_view utf8);

// UTF-8 text as a terminal whose locale is not UTF-8 shows it on the full screen: each character
// as code page 437's ASCII stand-in for its glyph, one column each. Control characters stay as
// they are, for the caller to escape.
std::string AsciiFromUtf8(std::string_view utf8);

// UTF-8 text for matching without regard to accents or case: Latin letters (Latin-1 and
// Latin Extended-A) as their base letters, upper case ("Crème" and "CREME" alike); other
// characters stay as they are.
std::string AccentFoldedText(std::string_view utf8);
