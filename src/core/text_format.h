// printf into a string of whatever length the values need.
#pragma once
#include <string>
#include <string_view>

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How a figure too wide for its column shows: cut to the column (what the list and the forms
// show), all '#' (the shop list), or '#' with the point in its place (headers, the print file).
enum class Overflow { Cut, Hashes, HashesWithPoint };
// The figure in fixed point with these decimals, right-aligned in width columns; one that does not
// fit shows as how says, width characters in all.
std::string FitFigure(double value, int width, int decimals, Overflow how);
// The '#' mark with the point in its place that stands for a figure too large for its column.
std::string OverflowMark(int width, int decimals);

// Reads a number the user typed, the way the input line is meant: leading blanks skipped,
// trailing text ignored. False when the text does not start with a finite number: "nan", "inf"
// and a figure too large for a float are bad input, whatever range the field allows.
bool ReadNumber(const char* text, float* value);
// The shortest text that reads back as exactly this float, without an exponent.
std::string NumberText(float value);
// The same for a whole number; a value beyond int is clamped to it.
bool ReadInteger(const char* text, int* value);

// Text a spreadsheet would take for a formula (it begins with =, +, -, @, a tab or a CR, after
// any apostrophes) is written with one apostrophe more in front, as spreadsheets themselves mark
// text; a reader takes exactly that one away, so every text comes back as it was.
std::string GuardFormula(std::string_view text);
std::string_view UnguardFormula(std::string_view text);

// Case-folds a-z only, as the list orders and the Locating box do.
inline unsigned char FoldCase(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}
// The text with every character case-folded so.
std::string FoldedText(std::string_view text);

// Text from outside (a file name, a field, a key) made safe for a terminal: control characters,
// DEL and the C1 controls (as UTF-8) become C escapes (\a, \x1b), so no byte of it can move the
// cursor, retitle the window or end a line early. Other bytes pass as they are.
std::string EscapeControls(std::string_view text);
// Lines for standard error: every line of text escaped as above, its line ends kept.
std::string EscapeLines(std::string_view lines);
