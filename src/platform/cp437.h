// Code page 437 at the terminal's edge: Unicode for UTF-8 terminals, line-drawing letters and
// ASCII stand-ins for the others, and typed Unicode back to code page 437.
#pragma once
#include <cstdint>
#include <string>

// The Unicode character the glyph of byte c shows; 0 shows as a blank.
char32_t Cp437ToUnicode(uint8_t c);

// The code page 437 byte (0x80..0xFF) that shows Unicode character u; -1 when there is none.
// Plain ASCII is not looked up here: it is typed as itself.
int UnicodeToCp437(char32_t u);

// The VT100 line-drawing letter ('q', 'x', 'l'...) that draws byte c through the terminal's
// alternate character set; 0 when the glyph has none. Double lines become single ones.
char Cp437AcsLetter(uint8_t c);

// A printable ASCII character that reads like the glyph of byte c.
char Cp437AsciiStandIn(uint8_t c);

// Appends the UTF-8 form of u (below U+10000, all the table holds) to out.
void AppendUtf8(char32_t u, std::string& out);

// A terminfo string as the bytes to send: delay padding ("$<5>") is for slow hardware terminals
// that pad with delays, which nothing this program runs on needs.
std::string WithoutPadding(const char* s);
