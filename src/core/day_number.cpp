/*
 * Turns a calendar date into its stored day number and into its YYYY-MM-DD text.
 */
#include "core/day_number.h"

#include "core/text_format.h"

int32_t DayNumberOf(CalendarDate date) {
    uint16_t v = uint16_t((date.year - 1980) * 365 + date.month * 30 + date.day);
    return int32_t(int16_t(v));
}

std::string DateText(CalendarDate date) {
    return FormatText("%04d-%02d-%02d", date.year, date.month, date.day);
}
