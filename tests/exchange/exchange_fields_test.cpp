/*
 * Checks the field-level conversions the exchange formats are built on: day numbers to and from
 * YYYY-MM-DD text, floats to their shortest decimal text and back under each field's limits, code
 * page 437 bytes to UTF-8 and back, the quoting of values in messages, and the words for list
 * status and yes/no. Each Read function returns "" when it accepts the text and a message naming
 * the problem otherwise. Several tests seed the output with a value no read would produce, which
 * shows whether a refused text left the output as it was. Field finds a field's limits in the item
 * and store-slot tables.
 */
#include "exchange/exchange_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/cp437_text.h"
#include "core/day_number.h"

namespace {

// Searches the item fields, then the store-slot fields; a field in neither falls back to the first
// item field, whose limits the case is then checked against.
const FieldInfo& Field(ItemField field) {
    for (const FieldInfo& info : kItemFields) {
        if (info.field == field) return info;
    }
    for (const FieldInfo& info : kSlotFields) {
        if (info.field == field) return info;
    }
    return kItemFields[0];
}

// Every day number the program counts reads back from its text, and real dates are dates.
TEST(ExchangeFieldsTest, EveryDayNumberReadsBack) {
    // Spans the whole signed 16-bit range, including numbers no calendar date has: each must give
    // text that ReadDay accepts and turns back into the same number.
    for (int32_t day = -32768; day <= 32767; ++day) {
        int32_t back = 0;
        ASSERT_EQ(ReadDay(DayText(day), back), "") << day;
        ASSERT_EQ(back, day) << DayText(day);
    }
    struct Case {
        CalendarDate date;
        const char* text;
    } dates[] = {
        {{2026, 12, 13}, "2026-12-13"},
        {{2024, 2, 29}, "2024-02-29"},
        {{2026, 12, 31}, "2026-12-31"},
        // 31 January and 1 February are one day to the program: it writes the 1st.
        {{2026, 1, 31}, "2026-02-01"},
        {{1980, 1, 1}, "1980-01-01"},
        {{2069, 9, 12}, "2069-09-12"},
    };
    // 2069-09-12 is the upper end of the range that BadDays quotes in its message.
    for (const Case& c : dates) EXPECT_EQ(DayText(DayNumberOf(c.date)), c.text);
    // Numbers no date has: 30 February, the five after 31 December, beyond 16 bits.
    const int32_t feb30 = DayNumberOf({2026, 2, 28}) + 2;
    const int32_t afterDec31 = DayNumberOf({2026, 12, 31}) + 1;
    // A number with no date is written as plain decimal digits; INT32_MIN checks that the sign and
    // the widest magnitude survive.
    EXPECT_EQ(DayText(feb30), std::to_string(feb30));
    EXPECT_EQ(DayText(afterDec31), std::to_string(afterDec31));
    EXPECT_EQ(DayText(40000), "40000");
    EXPECT_EQ(DayText(INT32_MIN), std::to_string(INT32_MIN));
}

TEST(ExchangeFieldsTest, BadDays) {
    struct Case {
        const char* text;
        const char* problem;
    } cases[] = {
        {"2026-02-30", "'2026-02-30' is not a date"},
        {"2025-02-29", "'2025-02-29' is not a date"},
        {"12/13/2026", "'12/13/2026' is not a date (YYYY-MM-DD)"},
        {"2070-01-01", "'2070-01-01' is out of range (1890-02-22 to 2069-09-12)"},
        {"99999999999", "'99999999999' is not a date (YYYY-MM-DD)"},
    };
    for (const Case& c : cases) {
        // Seeded with 7 so that a refused text is seen to leave the output untouched.
        int32_t day = 7;
        EXPECT_EQ(ReadDay(c.text, day), c.problem);
        EXPECT_EQ(day, 7) << c.text;
    }
}

// The shortest text of a float reads back as the very same float, without an exponent.
TEST(ExchangeFieldsTest, NumbersReadBackExactly) {
    // A Number field whose limits are the whole float range, so that only the parsing, never a
    // limit, can refuse a value.
    const FieldInfo wide = {ItemField::Stock, "x",  "x", FieldKind::Number, 0, -double(FLT_MAX),
                            double(FLT_MAX),  false};
    // Decimals with no exact float, the float extremes, a negative value, a repeating fraction,
    // and 16777217.0f, which as a float is already 16777216.
    const float values[] = {0.0f,    0.06f,   0.01f, 99.95f, 99.999f,     1999.98f,   99999.0f,
                            FLT_MAX, FLT_MIN, 1e-7f, -1.5f,  1.0f / 3.0f, 16777217.0f};
    for (float v : values) {
        const std::string text = NumberText(v);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // Seeded with a value not in the list, so a read that wrote nothing would fail the bit
        // comparison.
        float back = 12345;
        ASSERT_EQ(ReadNumber(text, wide, back), "") << text;
        // Bit for bit: -0 and 0 compare equal as values.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v)) << text;
    }
    // NumberText(-0.0f) may keep its sign in the text; ReadNumber must still give the all-zero bit
    // pattern.
    float zero = 1;
    EXPECT_EQ(ReadNumber(NumberText(-0.0f), wide, zero), "");
    EXPECT_EQ(std::bit_cast<uint32_t>(zero), 0u) << "-0 is read as 0";
    // Below the smallest normal float: no figure shows it, and it is stored as 0.
    float tiny = 1;
    EXPECT_EQ(ReadNumber(NumberText(FLT_TRUE_MIN), wide, tiny), "");
    EXPECT_EQ(std::bit_cast<uint32_t>(tiny), 0u);
    // The shortest form: "0.06" rather than the float's longer exact expansion, and "2" with no
    // decimal point.
    EXPECT_EQ(NumberText(0.06f), "0.06");
    EXPECT_EQ(NumberText(2.0f), "2");
}

// The limits are what the program itself can store, compared as the program compares.
TEST(ExchangeFieldsTest, NumberRanges) {
    // An empty problem means the text is accepted. Quantity's upper limit is exclusive ("below
    // 99.91") while the others include theirs. Spaces around the number and one sign are taken,
    // but two signs, a decimal comma, nan and inf are not numbers. 1e39 is beyond any float, yet
    // it is reported as out of range rather than as not a number.
    struct Case {
        ItemField field;
        const char* text;
        const char* problem;
    } cases[] = {
        {ItemField::Stock, "200", ""},
        {ItemField::Stock, "200.01", "'200.01' is out of range (0 to 200)"},
        {ItemField::Stock, "-0.5", "'-0.5' is out of range (0 to 200)"},
        {ItemField::BuyBelow, "99.95", ""},
        {ItemField::BuyBelow, "99.96", "'99.96' is out of range (0 to 99.95)"},
        {ItemField::Quantity, "99.9", ""},
        {ItemField::Quantity, "99.91", "'99.91' is out of range (0 to below 99.91)"},
        {ItemField::UnitPrice, "99998.99", ""},
        {ItemField::UnitPrice, "100001", "'100001' is out of range (0 to 100000)"},
        {ItemField::Stock, " +2.5 ", ""},
        {ItemField::Stock, "++5", "'++5' is not a number"},
        {ItemField::Stock, "+-5", "'+-5' is not a number"},
        {ItemField::Stock, "abc", "'abc' is not a number"},
        {ItemField::Stock, "2,5", "'2,5' is not a number"},
        {ItemField::Stock, "nan", "'nan' is not a number"},
        {ItemField::Stock, "inf", "'inf' is not a number"},
        {ItemField::Stock, "1e39", "'1e39' is out of range (0 to 200)"},
    };
    for (const Case& c : cases) {
        float value = 0;
        EXPECT_EQ(ReadNumber(c.text, Field(c.field), value), c.problem) << c.text;
    }
    float rate = 0;
    // 0.99 is the largest tax rate accepted; one more decimal place over it is refused.
    EXPECT_EQ(ReadNumber("0.99", kTaxRateField, rate), "") << "the Options dialog's 99 %";
    EXPECT_NE(ReadNumber("0.991", kTaxRateField, rate), "");
}

// Each byte of code page 437 goes out as the glyph it shows and comes back as itself.
TEST(ExchangeFieldsTest, EveryCharacterReadsBack) {
    // Byte 0 is left out. The limit of 1 character is enough because each byte comes back from
    // UTF-8 as a single character.
    for (int c = 1; c < 256; ++c) {
        const std::string byte(1, char(c));
        std::string back;
        ASSERT_EQ(Cp437FromUtf8(Utf8FromCp437(byte), 1, back), "") << c;
        EXPECT_EQ(back, byte) << c;
    }
    std::string out;
    // Each UTF-8 sequence counts as one character against the limit and comes back as one byte.
    EXPECT_EQ(Cp437FromUtf8("Cr\xC3\xA8me", 20, out), "");
    EXPECT_EQ(out,
              "Cr\x8A"
              "me");
    // A code point outside the code page is refused by its U+ number. U+000A is refused too,
    // although byte 10 round-trips above through its glyph.
    EXPECT_EQ(Cp437FromUtf8("5 \xE2\x82\xAC", 20, out),
              "'5 \xE2\x82\xAC' has a character (U+20AC) code page 437 lacks");
    EXPECT_EQ(Cp437FromUtf8("a\nb", 20, out),
              "'a\\nb' has a character (U+000A) code page 437 lacks");
    // Three two-byte characters against a limit of 2; the message counts characters, not bytes,
    // and quotes the text as given.
    EXPECT_EQ(Cp437FromUtf8("\xC3\xA8\xC3\xA8\xC3\xA8", 2, out),
              "'\xC3\xA8\xC3\xA8\xC3\xA8' is longer than 2 characters");
}

// A value quoted in a message is short and carries no control character.
TEST(ExchangeFieldsTest, QuotedTextIsShortAndEscaped) {
    // The NUL and escape bytes come out as \x escapes, and 40 a's are kept whole while 41 get
    // "..." after the 40th. The limit counts the bytes before escaping: 39 newlines plus 'a' fill
    // the 40, and only after the cut does each newline become the two characters \n.
    struct Case {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"Milk", "'Milk'"},
        {std::string("Mi\0lk\x1b[2J", 9), "'Mi\\x00lk\\x1b[2J'"},
        {std::string(40, 'a'), "'" + std::string(40, 'a') + "'"},
        {std::string(41, 'a'), "'" + std::string(40, 'a') + "...'"},
        // Cut before a character, not inside one, then escaped.
        {std::string(39, 'a') + "\xC3\xA9"
                                "b",
         "'" + std::string(39, 'a') + "...'"},
        {std::string(39, '\n') + "ab", "'" +
                                           [] {
                                               std::string s;
                                               for (int k = 0; k < 39; ++k) s += "\\n";
                                               return s;
                                           }() +
                                           "a...'"},
    };
    for (const Case& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.text;
}

TEST(ExchangeFieldsTest, WordsAndFlags) {
    // Seeded with 9, outside the three statuses. ReadStatus trims spaces and ignores case, so "
    // Bought " gives Bought.
    uint8_t status = 9;
    EXPECT_EQ(ReadStatus(" Bought ", status), "");
    EXPECT_EQ(status, Bought);
    EXPECT_EQ(ReadStatus("maybe", status),
              "'maybe' is not a list status (not listed, listed or bought)");
    // StatusWord turns a byte outside the known statuses into "not listed" rather than failing.
    EXPECT_STREQ(StatusWord(7), "not listed") << "any other byte is not listed";
    bool flag = false;
    // ReadFlag ignores case ("YES") and takes "0" as no.
    EXPECT_EQ(ReadFlag("YES", flag), "");
    EXPECT_TRUE(flag);
    EXPECT_EQ(ReadFlag("0", flag), "");
    EXPECT_FALSE(flag);
    EXPECT_EQ(ReadFlag("sometimes", flag), "'sometimes' is neither yes nor no");
}

}  // namespace
