/*
 * Converts the inventory file's header, item and store-slot records between their structs and
 * their exact little-endian byte images, and orders items by name. Reader and Writer are cursors
 * over a caller's buffer that advance by each field's width. The decode and encode functions walk
 * the fields in file order, and the static_asserts hold those widths to kHeaderBytes, kItemBytes
 * and kSlotBytes. An item's five store slots lie at fixed offsets after its own fields, each
 * handled by the slot functions.
 */
#include "core/records.h"

#include <algorithm>
#include <cstring>

#include "core/text_format.h"

namespace {

// Reads fields low byte first from a buffer the caller has made long enough for the whole record,
// since the cursor only ever advances.
class Reader {
  public:
    explicit Reader(const uint8_t* p) : p_(p) {}
    uint8_t U8() { return *p_++; }
    uint16_t U16() {
        uint16_t v = uint16_t(p_[0] | (p_[1] << 8));
        p_ += 2;
        return v;
    }
    uint32_t U32() {
        uint32_t v = uint32_t(p_[0]) | (uint32_t(p_[1]) << 8) | (uint32_t(p_[2]) << 16) |
                     (uint32_t(p_[3]) << 24);
        p_ += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    // The four bytes are copied bit for bit into the float, so every stored pattern, NaN included,
    // comes back unchanged.
    float F32() {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    void Chars(char* out, int n) {
        std::memcpy(out, p_, size_t(n));
        p_ += n;
    }

  private:
    const uint8_t* p_;
};

class Writer {
  public:
    explicit Writer(uint8_t* p) : p_(p) {}
    void U8(uint8_t v) { *p_++ = v; }
    void U16(uint16_t v) {
        p_[0] = uint8_t(v);
        p_[1] = uint8_t(v >> 8);
        p_ += 2;
    }
    void U32(uint32_t v) {
        p_[0] = uint8_t(v);
        p_[1] = uint8_t(v >> 8);
        p_[2] = uint8_t(v >> 16);
        p_[3] = uint8_t(v >> 24);
        p_ += 4;
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Chars(const char* in, int n) {
        std::memcpy(p_, in, size_t(n));
        p_ += n;
    }

  private:
    uint8_t* p_;
};

// Each sum lists a record's field widths in file order, so changing a field's size without its
// constant stops the build.
static_assert(2 + 2 + 41 + 2 + 2 + 4 + 2 + 4 + 22 == kHeaderBytes);
static_assert(6 + 4 + 1 + 4 == kSlotBytes);
static_assert(21 + 21 + 1 + 4 * 4 + 4 + 1 + 4 + 4 + 5 * kSlotBytes == kItemBytes);

}  // namespace

void DecodeHeader(const uint8_t* bytes, InventoryHeader& out) {
    Reader r(bytes);
    out.magic1 = r.U16();
    out.magic2 = r.U16();
    r.Chars(out.version, sizeof out.version);
    out.itemCount = r.U16();
    out.storeCount = r.U16();
    out.shadesOfGray = r.I32();
    out.daysBetweenShoppings = r.U16();
    out.taxRate = r.F32();
    r.Chars(out.dataDirectory, sizeof out.dataDirectory);
}

void EncodeHeader(const InventoryHeader& in, uint8_t* bytes) {
    Writer w(bytes);
    w.U16(in.magic1);
    w.U16(in.magic2);
    w.Chars(in.version, sizeof in.version);
    w.U16(in.itemCount);
    w.U16(in.storeCount);
    w.I32(in.shadesOfGray);
    w.U16(in.daysBetweenShoppings);
    w.F32(in.taxRate);
    w.Chars(in.dataDirectory, sizeof in.dataDirectory);
}

void DecodeSlot(const uint8_t* bytes, StoreSlot& out) {
    Reader r(bytes);
    r.Chars(out.aisle, sizeof out.aisle);
    out.unitPrice = r.F32();
    out.reserved = r.U8();
    // The flag is not in the file, so a decoded slot always starts without it.
    out.priceEstimated = false;
    out.storeCoupon = r.F32();
}

void EncodeSlot(const StoreSlot& in, uint8_t* bytes) {
    Writer w(bytes);
    w.Chars(in.aisle, sizeof in.aisle);
    w.F32(in.unitPrice);
    w.U8(in.reserved);
    w.F32(in.storeCoupon);
}

void DecodeItem(const uint8_t* bytes, ItemRecord& out) {
    Reader r(bytes);
    r.Chars(out.name, sizeof out.name);
    r.Chars(out.unit, sizeof out.unit);
    out.taxable = r.U8();
    out.avgUnitPrice = r.F32();
    out.stock = r.F32();
    out.buyBelow = r.F32();
    out.consumptionRate = r.F32();
    out.stockDay = r.I32();
    out.listStatus = r.U8();
    out.quantity = r.F32();
    out.manufacturerCoupon = r.F32();
    // The slots begin after the item's own 72 bytes (21+21+1+4*4+4+1+4+4), at 72, 87, 102, 117 and
    // 132; the last one ends at 147.
    for (int s = 0; s < kStoreCount; ++s) DecodeSlot(bytes + 72 + s * kSlotBytes, out.stores[s]);
}

void EncodeItem(const ItemRecord& in, uint8_t* bytes) {
    Writer w(bytes);
    w.Chars(in.name, sizeof in.name);
    w.Chars(in.unit, sizeof in.unit);
    w.U8(in.taxable);
    w.F32(in.avgUnitPrice);
    w.F32(in.stock);
    w.F32(in.buyBelow);
    w.F32(in.consumptionRate);
    w.I32(in.stockDay);
    w.U8(in.listStatus);
    w.F32(in.quantity);
    w.F32(in.manufacturerCoupon);
    for (int s = 0; s < kStoreCount; ++s) EncodeSlot(in.stores[s], bytes + 72 + s * kSlotBytes);
}

// strnlen stops at the field's size, so a full field with no terminator counts all its bytes.
int FieldLength(const char* field, int size) {
    return int(strnlen(field, size_t(size)));
}

// Compares the folded bytes one by one as unsigned values. When one name begins the other, the
// shorter comes first, so Bread comes before Breadsticks.
bool NameBefore(const ItemRecord& a, const ItemRecord& b) {
    int la = FieldLength(a.name);
    int lb = FieldLength(b.name);
    for (int k = 0; k < la && k < lb; ++k) {
        unsigned char ca = FoldCase(uint8_t(a.name[k]));
        unsigned char cb = FoldCase(uint8_t(b.name[k]));
        if (ca != cb) return ca < cb;
    }
    return la < lb;
}

void SortItemsByName(ItemRecord* items, int count) {
    std::stable_sort(items, items + count, NameBefore);
}
