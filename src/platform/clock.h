// The system's clock as the front ends read it: the local calendar date.
#pragma once
#include "platform/backend.h"

CalendarDate LocalToday();
