#include "core/day_number.h"

#include "support/harness.h"

namespace {

TEST(DayNumber, CountsThirtyDayMonthsIn16Bits) {
    struct Case {
        CalendarDate date;
        int32_t expected;
    } cases[] = {
        {{1980, 1, 1}, 31},
        {{2026, 1, 31}, 46 * 365 + 61},
        {{2026, 2, 1}, 46 * 365 + 61},  // the 31st and the 1st share a number
        {{2026, 12, 31}, 46 * 365 + 391},
        {{2027, 1, 1}, 47 * 365 + 31},  // +5 over the year's end
        {{2069, 9, 12}, 32767},
        {{2069, 9, 13}, -32768},  // wraps as a signed 16-bit value
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DayNumberOf(c.date), c.expected)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
    EXPECT_EQ(DayNumberOf({2027, 1, 1}) - DayNumberOf({2026, 12, 31}), 5);
}

TEST(DayNumberToday, TheSessionTakesTheClocksDate) {
    Session session;
    TakeToday(session, {2026, 12, 13});
    EXPECT_EQ(session.today, 46 * 365 + 360 + 13);
}

}  // namespace
