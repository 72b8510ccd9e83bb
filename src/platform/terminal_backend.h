// The real terminal, through ncursesw.
#pragma once
#include <memory>

#include "platform/backend.h"
#include "platform/terminal_guard.h"

std::unique_ptr<Backend> MakeTerminalBackend();
