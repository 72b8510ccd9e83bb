/*
 * Reads typed text as a whole number or a number, depending on the rule, and checks it against the
 * rule's range. The value is written only when the result is Taken. NumberRefusal maps each other
 * outcome to the rule's own words.
 */
#include "ui/number_field.h"

#include "core/limits.h"
#include "core/text_format.h"

NumberEntry ReadNumberEntry(const NumberRule& rule, const char* text, float& value) {
    float number = 0;
    if (rule.whole) {
        int whole = 0;
        if (!ReadInteger(text, &whole)) return NumberEntry::Bad;
        number = float(whole);
        // The whole-number range is inclusive. With low 1 and high 30, 30 is taken and 31 is
        // OutOfRange, and value stays untouched.
        if (whole < rule.low || whole > rule.high) return NumberEntry::OutOfRange;
    } else {
        if (!ReadNumber(text, &number)) return NumberEntry::Bad;
        // The range check uses the number after StoredNumber, the same value later written out.
        number = StoredNumber(number);
        const double x = double(number);
        const bool inside =
            rule.highExcluded ? x >= rule.low && x < rule.high : !(x < rule.low || x > rule.high);
        if (!inside) return NumberEntry::OutOfRange;
    }
    value = number;
    return NumberEntry::Taken;
}

const char* NumberRefusal(const NumberRule& rule, NumberEntry entry) {
    switch (entry) {
        case NumberEntry::Bad:
            return rule.badInput;
        case NumberEntry::OutOfRange:
            return rule.outOfRange;
        case NumberEntry::Taken:
            break;
    }
    return nullptr;
}
