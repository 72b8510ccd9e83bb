#include "platform/terminal_backend.h"

std::unique_ptr<Backend> MakeTerminalBackend() { return nullptr; }
