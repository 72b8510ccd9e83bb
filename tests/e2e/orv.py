#!/usr/bin/env python3
"""Inventory files for the end-to-end tests: writes the fixtures and prints a saved file as text.

  orv.py fixture NAME FILE   write a named fixture inventory (stock days relative to today)
  orv.py dump FILE           the header, store names and every item, one line each

Layout: an 81-byte header, 147-byte items (five 15-byte store slots each), then the store names
as 16-byte records; little-endian throughout. Day numbers count every month as 30 days and every
year as 365, from 1980; the dump shows stock days relative to today so expectations do not move
with the calendar.
"""
import datetime
import struct
import sys

HEADER = struct.Struct("<HH41sHHiHf22s")
SLOT = struct.Struct("<6sfBf")
ITEM_HEAD = struct.Struct("<21s21sBffffiBff")
assert HEADER.size == 81 and SLOT.size == 15 and ITEM_HEAD.size + 5 * SLOT.size == 147


def day_number(date=None):
    d = date or datetime.date.today()
    n = ((d.year - 1980) * 365 + d.month * 30 + d.day) & 0xFFFF
    return n - 0x10000 if n >= 0x8000 else n


def cstr(raw):
    return raw.split(b"\0", 1)[0].decode("cp437")


def item(name, unit, stock, rate, below, price, taxable=1, ago=0, status=0, qty=0.0,
         manuf=0.0, slots=()):
    """slots: up to five (aisle, unitPrice, storeCoupon) tuples, store 1 first."""
    raw = ITEM_HEAD.pack(name.encode("cp437"), unit.encode("cp437"), taxable, price, stock,
                         below, rate, day_number() - ago, status, qty, manuf)
    padded = list(slots) + [("", 0.0, 0.0)] * (5 - len(slots))
    for aisle, unit_price, coupon in padded:
        raw += SLOT.pack(aisle.encode("cp437"), unit_price, 0, coupon)
    return raw


def inventory(items, days=7, tax=0.06, shades=1, stores=None):
    stores = stores or ["NoName Store %d" % k for k in range(1, 6)]
    raw = HEADER.pack(0xA439, 0x00CA, b"1.00", len(items), 5, shades, days, tax, b".\\")
    raw += b"".join(items)
    raw += b"".join(s.encode("cp437").ljust(16, b"\0") for s in stores)
    return raw


# 25 items in the program's name order. Chosen so the arithmetic can be followed by hand: over
# the 7 days to the next trip, projected = estimate - 7 * rate, and an item falling below its
# buy level is recommended ceil(below - projected) units.
INV25 = [
    item("Apples", "lb", 3, 0.5, 4, 2.00, ago=2),     # 2.00 - 3.5 = -1.5 -> buy 6
    item("Bananas", "bunch", 2, 0.25, 1, 1.50),       # 2.00 - 1.75 = 0.25 -> buy 1
    item("Bread", "loaf", 1, 0, 0, 2.50),             # no buy level: never
    item("Butter", "lb", 5, 0.25, 1, 3.00),           # 5 - 1.75 = 3.25: fine
    item("Carrots", "lb", 0, 0, 2, 0.75, taxable=0),  # 0 -> buy 2, not taxable
    item("Cereal", "box", 4, 0.25, 2, 3.50),          # 4 - 1.75 = 2.25: fine
    item("Cheese", "lb", 2, 0, 1, 4.00),              # fine
    item("Chicken", "lb", 6, 1, 2, 3.25),             # 6 - 7 = -1 -> buy 3
    item("Coffee", "can", 1, 0.125, 1, 6.00),         # 1 - 0.875 = 0.125 -> buy 1
    item("Cookies", "box", 9, 0, 2, 2.25),            # fine
    item("Eggs", "dozen", 2, 0.25, 1, 1.75),          # 2 - 1.75 = 0.25 -> buy 1
    item("Flour", "bag", 3, 0, 1, 2.00),              # fine
    item("Honey", "jar", 2, 0, 1, 5.00),              # fine
    item("Jam", "jar", 1, 0, 1, 3.00),                # 1 - 0 = 1, equal: fine
    item("Juice", "carton", 4, 1, 2, 2.50, ago=1),    # 3 - 7 = -4 -> buy 6
    item("Lettuce", "head", 1, 0, 0, 1.00),           # fine
    item("Milk", "gallon", 1, 0.5, 1, 3.00),          # 1 - 3.5 = -2.5 -> buy 4
    item("Onions", "lb", 5, 0, 1, 1.00),              # fine
    item("Pasta", "box", 6, 0, 2, 1.25),              # fine
    item("Potatoes", "lb", 10, 0.5, 3, 0.50),         # 10 - 3.5 = 6.5: fine
    item("Rice", "bag", 2, 0, 1, 2.00),               # fine
    item("Salt", "box", 1, 0, 0, 0.50),               # fine
    item("Soap", "bar", 3, 0, 1, 1.00),               # fine
    item("Sugar", "bag", 2, 0, 1, 2.50),              # fine
    item("Tea", "box", 1, 0, 2, 4.50),                # 1 -> buy 1
]

# A shopping list of five items, two of them with prices and aisles already known at store 1.
SHOP = [
    item("Apples", "lb", 1, 0.5, 4, 2.00, status=1, qty=3, slots=[("2", 2.50, 0)]),
    item("Bread", "loaf", 0, 0.5, 1, 2.50, status=1, qty=2),
    item("Coffee", "can", 0, 0.125, 1, 6.00, status=1, qty=1, manuf=0.50, slots=[("7", 0, 0)]),
    item("Eggs", "dozen", 0, 0.25, 1, 1.75, status=1, qty=2, taxable=0),
    item("Milk", "gallon", 5, 0.25, 2, 3.00, ago=4, status=1, qty=4, slots=[("10", 2.75, 0)]),
    item("Salt", "box", 1, 0, 0, 0.50),
]

FIXTURES = {"inv25": lambda: inventory(INV25), "shop": lambda: inventory(SHOP)}


def num(x):
    return ("%.4f" % x).rstrip("0").rstrip(".") or "0"


def dump(path):
    data = open(path, "rb").read()
    (m1, m2, version, count, store_count, shades, days, tax, _) = HEADER.unpack_from(data, 0)
    today = day_number()
    want = 81 + 147 * count + 16 * store_count
    print("signature=%04X,%04X version=%s items=%d length=%s days=%d tax=%s shades=%d" % (
        m1, m2, cstr(version), count, "ok" if len(data) == want else len(data), days, num(tax),
        shades))
    names = [cstr(data[81 + 147 * count + 16 * k:][:16]) for k in range(store_count)]
    print("stores=" + "|".join(names))
    for k in range(count):
        at = 81 + 147 * k
        (name, unit, taxable, avg, stock, below, rate, day, status, qty,
         manuf) = ITEM_HEAD.unpack_from(data, at)
        line = "%s|%s tax=%d avg=%s stock=%s day=%+d below=%s rate=%s status=%d qty=%s" % (
            cstr(name), cstr(unit), taxable, num(avg), num(stock), day - today, num(below),
            num(rate), status, num(qty))
        if manuf:
            line += " manuf=%s" % num(manuf)
        for s in range(5):
            aisle, price, _, coupon = SLOT.unpack_from(data, at + ITEM_HEAD.size + SLOT.size * s)
            if aisle.split(b"\0", 1)[0] or price or coupon:
                line += " s%d=%s/%s/%s" % (s + 1, cstr(aisle), num(price), num(coupon))
        print(line)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "fixture":
        open(sys.argv[3], "wb").write(FIXTURES[sys.argv[2]]())
    elif len(sys.argv) == 3 and sys.argv[1] == "dump":
        dump(sys.argv[2])
    else:
        sys.exit(__doc__)
