// The page's address as a QR code for a phone's camera, drawn in a terminal.
#pragma once
#include <string>

// The code of text as lines of UTF-8 half blocks, two modules a character cell, with a quiet zone
// of two modules around it. Light modules are drawn as blocks, for a terminal's light text on a
// dark ground; "" when the text is too long for a QR code.
std::string QrHalfBlocks(const std::string& text);
