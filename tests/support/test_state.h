// The state the tests and fuzz targets work on: the program hands its own down; a test hands
// this one, and its fixtures reset it.
#pragma once
#include "core/state.h"

extern AppState state;
