// The real terminal, through ncursesw.
#pragma once
#include <memory>

#include "platform/backend.h"

std::unique_ptr<Backend> MakeTerminalBackend();
