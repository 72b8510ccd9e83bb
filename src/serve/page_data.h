// The phone page, built into the program from src/serve/page (cmake/embed_page.cmake).
#pragma once
#include <cstddef>

// The whole document: its style and script are inside it.
extern const unsigned char kPageDocument[];
extern const size_t kPageDocumentSize;
// The Content-Security-Policy that lets the page's own style and script run, and nothing else.
extern const char kPagePolicy[];
