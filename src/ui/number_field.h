// A number typed into a form's field or a prompt: the range it must lie in and the words that
// refuse it. The words differ from field to field, as users have always read them; each field's
// rule says its own.
#pragma once

struct NumberRule {
    double low;
    double high;
    // A quantity stays below its limit; every other number may reach its highest.
    bool highExcluded = false;
    // Whole numbers only (a count of days).
    bool whole = false;
    const char* badInput = "Bad input.";
    const char* outOfRange = "Value out of range.";
};

enum class NumberEntry { Taken, Bad, OutOfRange };

// Reads text as the rule says: Taken with value set, or why not (value untouched).
NumberEntry ReadNumberEntry(const NumberRule& rule, const char* text, float& value);
// The words that refuse an entry; null for a number taken.
const char* NumberRefusal(const NumberRule& rule, NumberEntry entry);
