// The one check every typed number goes through: the bounds (the highest included or not), whole
// numbers, and the field's own words for each refusal.
#include "ui/number_field.h"

#include <gtest/gtest.h>

#include <string>

#include "core/limits.h"

namespace {

// The price and quantity rules supply their own refusal words. The days rule supplies none, and
// the cases show it falls back to "Bad input." and "Value out of range.".
TEST(NumberField, EachRuleTakesWhatLiesInItsRangeAndRefusesTheRestInItsOwnWords) {
    const NumberRule price{0,     kMostStorePrice, false,
                           false, "Bad input.",    "Price is out of range."};
    const NumberRule quantity{kSmallestQuantity, kQuantityLimit,          true, false,
                              "Bad input",       "Input is out of range."};
    // Days reads only the whole part, so "7.5" is taken as 7 rather than refused.
    const NumberRule days{1, 99, false, true};
    struct Case {
        const NumberRule* rule;
        const char* typed;
        NumberEntry entry;
        float value;  // when taken
        const char* words;
    } cases[] = {
        {&price, "99.99", NumberEntry::Taken, 99.99f, nullptr},
        {&price, " 0", NumberEntry::Taken, 0, nullptr},
        {&price, "100", NumberEntry::OutOfRange, 0, "Price is out of range."},
        {&price, "-0.01", NumberEntry::OutOfRange, 0, "Price is out of range."},
        {&price, "abc", NumberEntry::Bad, 0, "Bad input."},
        {&price, "nan", NumberEntry::Bad, 0, "Bad input."},
        {&price, "", NumberEntry::Bad, 0, "Bad input."},
        {&quantity, "99.9", NumberEntry::Taken, 99.9f, nullptr},
        {&quantity, "99.91", NumberEntry::OutOfRange, 0, "Input is out of range."},
        {&quantity, "0.01", NumberEntry::OutOfRange, 0, "Input is out of range."},  // below 0.01
        {&quantity, "0.02", NumberEntry::Taken, 0.02f, nullptr},
        {&quantity, "x", NumberEntry::Bad, 0, "Bad input"},
        {&days, "99", NumberEntry::Taken, 99, nullptr},
        {&days, "0", NumberEntry::OutOfRange, 0, "Value out of range."},
        {&days, "7.5", NumberEntry::Taken, 7, nullptr},  // the whole part, as the field reads it
        {&days, "-", NumberEntry::Bad, 0, "Bad input."},
    };
    for (const Case& c : cases) {
        // Starting at -1 lets the check below prove that ReadNumberEntry writes value only when
        // the entry is Taken.
        float value = -1;
        NumberEntry entry = ReadNumberEntry(*c.rule, c.typed, value);
        EXPECT_EQ(entry, c.entry) << c.typed;
        EXPECT_EQ(value, entry == NumberEntry::Taken ? c.value : -1.0f) << c.typed;
        const char* words = NumberRefusal(*c.rule, entry);
        // A Taken entry has no refusal words, so a null result is compared as an empty string.
        EXPECT_EQ(words ? std::string(words) : "", c.words ? std::string(c.words) : "") << c.typed;
    }
}

}  // namespace
