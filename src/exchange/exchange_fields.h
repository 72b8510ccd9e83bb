// The inventory's fields as the exchange formats (CSV, JSON) carry them: their names, their text,
// and the check that an imported value is one the program itself can store.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/limits.h"
#include "core/records.h"
#include "core/text_format.h"

// One bit per field an item carries: the item's own (kItemFields' order), then each store's.
using FieldSet = uint32_t;

// Where an item of an import file stands ("line 14", "items[3]") and the fields it gives.
struct ItemSource {
    std::string place;
    FieldSet given = 0;
};

// An inventory read from an exchange file, every value checked. Settings, store names and the
// item list the file leaves out keep the values of the inventory it replaces; a list given empty
// means no items. (The checker takes the copy of the array member that the compiler writes for a
// name of the program's own.)
struct ExchangeInventory {  // NOLINT(bugprone-reserved-identifier)
    std::optional<uint16_t> daysBetweenShoppings;
    std::optional<float> taxRate;
    std::optional<int32_t> shadesOfGray;
    std::optional<std::string> storeNames[kStoreCount];  // code page 437
    std::optional<std::vector<ItemRecord>> items;
    // For each item, where it stands in the file and the fields it gave (a CSV column with a
    // value, or of text; a JSON member).
    std::vector<ItemSource> sources;
    // A JSON file held the purchase history (an export with it): an import never changes the
    // history, so it was passed over.
    bool historyIgnored = false;
};

// One thing wrong with an import file: where (a CSV line and column, a JSON path) and what.
struct ExchangeError {
    std::string place;
    std::string message;
};

// The errors of an import: the first ones whole, the rest only counted, so that a file of
// nothing but mistakes costs no more memory than a short one.
class ExchangeErrors {
  public:
    static constexpr size_t kKept = 50;
    void push_back(ExchangeError error) {
        if (kept_.size() < kKept) kept_.push_back(std::move(error));
        ++count_;
    }
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    const std::vector<ExchangeError>& kept() const { return kept_; }

  private:
    std::vector<ExchangeError> kept_;
    size_t count_ = 0;
};

enum class FieldKind { Text, Flag, Number, Day, Status };

enum class ItemField : uint8_t {
    Name,
    Unit,
    Taxable,
    AvgUnitPrice,
    Stock,
    BuyBelow,
    ConsumptionRate,
    StockDay,
    ListStatus,
    Quantity,
    ManufacturerCoupon,
    Aisle,
    UnitPrice,
    StoreCoupon,
};

struct FieldInfo {
    ItemField field;
    const char* title;  // the CSV column; a store's follow "store N "
    const char* key;    // the JSON member
    FieldKind kind;
    int width;  // Text: characters at most
    // Number: the range, as the program compares a float with its limits.
    double low;
    double high;
    bool highExcluded;
};

constexpr int kItemFieldCount = 11;
constexpr int kSlotFieldCount = 3;
extern const FieldInfo kItemFields[kItemFieldCount];
extern const FieldInfo kSlotFields[kSlotFieldCount];

// Bits of FieldSet.
constexpr FieldSet ItemFieldBit(int k) {
    return FieldSet(1) << k;
}
constexpr FieldSet SlotFieldBit(int store, int k) {
    return FieldSet(1) << (kItemFieldCount + store * kSlotFieldCount + k);
}
static_assert(kItemFieldCount + kStoreCount * kSlotFieldCount <= 32);

// The bit of a field of kItemFields, or of store's kSlotFields.
FieldSet FieldBit(const FieldInfo& info, int store);

constexpr int kStoreNameWidth = kStoreNameBytes - 1;
constexpr int kLeastDays = 1;
constexpr int kMostDays = 99;
// The Options dialog's 99 %, divided as a float.
constexpr double kMostTaxRate = double(99.0f / 100.0f);

// The tax rate's range, as a number field.
extern const FieldInfo kTaxRateField;

// Text without the blanks and tabs around it.
std::string_view Trim(std::string_view text);
// ASCII letters in lower case.
std::string Lower(std::string_view text);
// Text from the file as a message shows it: cut short when it is long, control characters
// escaped.
std::string Excerpt(std::string_view text);
// The excerpt in quotes.
std::string Quoted(std::string_view text);

// The field's number or text in item; store picks the slot of a store's field.
float& NumberField(ItemRecord& item, ItemField field, int store);
float NumberField(const ItemRecord& item, ItemField field, int store);
// The field's array and its size.
char* TextField(ItemRecord& item, ItemField field, int store, int& size);
std::string TextOf(const ItemRecord& item, ItemField field, int store);  // code page 437

// The field as exchange text (UTF-8): numbers in their shortest exact form, the stock day as
// YYYY-MM-DD, flags as yes/no, the list status as a word.
std::string FieldText(const ItemRecord& item, const FieldInfo& info, int store);
// Sets the field from exchange text; "" when it was taken, else what is wrong with it. An empty
// text leaves a number, flag, day or status as it was. A number is read with decimalPoint.
std::string SetFieldText(ItemRecord& item, const FieldInfo& info, int store, std::string_view text,
                         char decimalPoint = '.');

// A number from text (blanks around it allowed) whose decimal point is decimalPoint ('.' or
// ','); "" or what is wrong, naming the range.
std::string ReadNumber(std::string_view text, const FieldInfo& info, float& value,
                       char decimalPoint = '.');
// -0 as 0, which the screens would show as "-0.0"; a subnormal as 0 (StoredNumber).
inline float PlainZero(float value) {
    return StoredNumber(value);
}
// "" when value lies in the field's range, else what is wrong.
std::string CheckNumber(float value, const FieldInfo& info, std::string_view shown);
// A whole number from text within [low, high]; "" or what is wrong.
std::string ReadWhole(std::string_view text, long low, long high, long& value);

// UTF-8 text as code page 437 of at most width characters; "" or what is wrong.
std::string Cp437FromUtf8(std::string_view utf8, int width, std::string& out);
// Copies code page 437 text into a field, terminated when it is shorter than the field.
void PutText(char* field, int size, const std::string& text);
// True when the text holds only blanks, as the item form's name check has it.
bool BlankText(std::string_view text);

// The stock day as YYYY-MM-DD; a day number no calendar date has (only other programs write
// those) as the number itself.
std::string DayText(int32_t day);
// A stock day from YYYY-MM-DD or a day number; "" or what is wrong.
std::string ReadDay(std::string_view text, int32_t& day);

const char* StatusWord(uint8_t status);
// "" or what is wrong.
std::string ReadStatus(std::string_view text, uint8_t& status);
// yes/no, y/n, true/false or 1/0, in any case; "" or what is wrong.
std::string ReadFlag(std::string_view text, bool& flag);

// The offset of the first byte that is not valid UTF-8, or npos.
size_t InvalidUtf8At(std::string_view text);
// True for text as Excel on Windows saves "CSV": some byte is not UTF-8, yet no valid multi-byte
// UTF-8 sequence is there (text that has both is no encoding at all).
bool LooksLikeWindows1252(std::string_view text);
// Windows-1252 text as UTF-8; npos, or the offset of the first byte 1252 leaves undefined.
size_t Utf8FromWindows1252(std::string_view text, std::string& out);
// The line (from 1) that holds the byte at offset.
int LineAt(std::string_view text, size_t offset);

// Checks that no two items share a name. where holds each item's place ("line 3", "items[2]"),
// separator goes between it and the field's name.
void CheckNamesUnique(const ExchangeInventory& inventory, const std::vector<std::string>& where,
                      const char* separator, ExchangeErrors& errors);
