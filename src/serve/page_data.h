// The phone page, built into the program from src/serve/page (cmake/embed_page.cmake).
#pragma once
#include <cstddef>

// The whole document: its style and script are inside it.
extern const unsigned char kPageDocument[];
extern const size_t kPageDocumentSize;
// What the page fetches beside it over HTTPS: its service worker, manifest and icon.
extern const unsigned char kPageServiceWorker[];
extern const size_t kPageServiceWorkerSize;
extern const unsigned char kPageManifest[];
extern const size_t kPageManifestSize;
extern const unsigned char kPageIcon[];
extern const size_t kPageIconSize;
// The Content-Security-Policy that lets the page's own style and script run, and nothing else.
extern const char kPagePolicy[];
