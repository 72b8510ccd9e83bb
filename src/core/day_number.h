#pragma once
#include <cstdint>
#include <string>

#include "platform/backend.h"

// Every month 30 days, every year 365, in 16-bit arithmetic: stored stock days rely on it.
int32_t DayNumberOf(CalendarDate date);
// A calendar date as the files write it, YYYY-MM-DD: every day of the month, the 31st too.
std::string DateText(CalendarDate date);
