/*
 * Checks the byte layout of the inventory's item and header records. Decoding and then encoding
 * any bytes must give back the same bytes, including float bit patterns. Fields must sit at fixed
 * offsets with little-endian numbers. Character fields without a terminating 0 must end at their
 * array size. Only two list status values may count as listed.
 */
#include "core/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A fixed seed makes the bytes the same on every run. uint8_t keeps the low 8 bits of each draw.
std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = uint8_t(random());
    return bytes;
}

TEST(Records, AnyImageDecodesAndEncodesBackToTheSameBytes) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::vector<uint8_t> item = RandomBytes(kItemBytes, seed);
        // A signalling NaN must survive the round trip as it is.
        const uint8_t nan[] = {0x01, 0x00, 0x80, 0x7F};
        // Read little-endian, these bytes are 0x7F800001: the exponent is all ones and the top
        // mantissa bit is clear.
        std::memcpy(item.data() + 47, nan, 4);
        ItemRecord record;
        DecodeItem(item.data(), record);
        std::vector<uint8_t> out(kItemBytes);
        EncodeItem(record, out.data());
        EXPECT_EQ(out, item) << "seed " << seed;

        // Adds 100 to the seed so the header's bytes differ from the item's in the same pass.
        std::vector<uint8_t> header = RandomBytes(kHeaderBytes, seed + 100);
        InventoryHeader h;
        DecodeHeader(header.data(), h);
        std::vector<uint8_t> headerOut(kHeaderBytes);
        EncodeHeader(h, headerOut.data());
        EXPECT_EQ(headerOut, header) << "seed " << seed;
    }
}

TEST(Records, FieldsSitAtTheirOffsetsLittleEndian) {
    std::vector<uint8_t> bytes(kItemBytes, 0);
    bytes[0] = 'M';                                  // name
    bytes[21] = 'k';                                 // unit
    bytes[42] = 1;                                   // taxable
    // Read little-endian as 0x3F800000.
    const uint8_t one[] = {0x00, 0x00, 0x80, 0x3F};  // 1.0f
    std::memcpy(bytes.data() + 51, one, 4);          // buyBelow
    // Read as 0x80001234, whose top bit is set, so decoding must keep the int32 negative.
    const uint8_t day[] = {0x34, 0x12, 0x00, 0x80};
    std::memcpy(bytes.data() + 59, day, 4);                // stockDay
    bytes[63] = 2;                                         // listStatus
    // Store records start at offset 72, each 15 bytes long. Within one, aisle is at 0, reserved at
    // 10 and storeCoupon at 11.
    bytes[72 + 15 * 2] = 'A';                              // stores[2].aisle
    std::memcpy(bytes.data() + 72 + 15 * 4 + 11, one, 4);  // stores[4].storeCoupon
    bytes[72 + 15 * 3 + 10] = 9;                           // stores[3].reserved

    ItemRecord r;
    DecodeItem(bytes.data(), r);
    EXPECT_EQ(r.name[0], 'M');
    EXPECT_EQ(r.unit[0], 'k');
    EXPECT_EQ(r.taxable, 1);
    EXPECT_EQ(r.buyBelow, 1.0f);
    // Bytes left at zero decode as 0.0f.
    EXPECT_EQ(r.stock, 0.0f);
    EXPECT_EQ(r.stockDay, int32_t(0x80001234u));
    EXPECT_EQ(r.listStatus, Bought);
    EXPECT_EQ(r.stores[2].aisle[0], 'A');
    EXPECT_EQ(r.stores[3].reserved, 9);
    EXPECT_EQ(r.stores[4].storeCoupon, 1.0f);
    EXPECT_EQ(r.stores[4].unitPrice, 0.0f);

    InventoryHeader h;
    h.magic1 = kMagic1;
    h.magic2 = kMagic2;
    h.itemCount = 0x0102;
    h.storeCount = 5;
    h.shadesOfGray = -2;
    h.daysBetweenShoppings = 99;
    h.taxRate = 1.0f;
    h.dataDirectory[21] = 'x';
    uint8_t out[kHeaderBytes];
    EncodeHeader(h, out);
    const uint8_t start[] = {0x39, 0xA4, 0xCA, 0x00};
    EXPECT_EQ(std::memcmp(out, start, 4), 0);
    // itemCount 0x0102 is written low byte first: 0x02 at offset 45, 0x01 at 46.
    EXPECT_EQ(out[45], 0x02);
    EXPECT_EQ(out[46], 0x01);
    EXPECT_EQ(out[47], 5);
    // shadesOfGray = -2 shows as 0xFE at offset 49, and the test also expects 0xFF at 52.
    EXPECT_EQ(out[49], 0xFE);
    EXPECT_EQ(out[52], 0xFF);
    EXPECT_EQ(out[53], 99);
    EXPECT_EQ(std::memcmp(out + 55, one, 4), 0);
    EXPECT_EQ(out[80], 'x');
}

TEST(Records, UnterminatedFieldsEndAtTheirSize) {
    char full[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    char shorter[6] = {'a', 'b', 0, 'd', 'e', 'f'};
    // FieldLength stops at the first 0 byte, or at the array's size when there is none: 6 here, 2
    // below.
    EXPECT_EQ(FieldLength(full), 6);
    EXPECT_EQ(FieldLength(shorter), 2);
}

TEST(Records, OnlyListedAndBoughtCountAsListed) {
    ItemRecord r;
    // Status 255 checks that any value other than 1 and 2 reads as not listed.
    for (int status : {0, 1, 2, 3, 255}) {
        r.listStatus = uint8_t(status);
        EXPECT_EQ(IsListed(r), status == 1 || status == 2) << status;
    }
}

}  // namespace
