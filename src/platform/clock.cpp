/*
 * Reads the system clock once and returns today's local date, adding back tm's 1900 year offset
 * and zero-based month.
 */
#include "platform/clock.h"

#include <ctime>

CalendarDate LocalToday() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
