/*
 * Defines the single AppState that the tests and fuzz targets share.
 */
#include "support/test_state.h"

AppState state;
