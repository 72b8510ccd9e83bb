#include "print/print_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "core/shop_totals.h"
#include "core/state.h"
#include "core/stock.h"
#include "core/text_format.h"
#include "platform/console.h"
#include "print/print_writer.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/safe_open.h"
#include "ui/menu.h"
#include "ui/promptbox.h"
#include "ui/textblock.h"

namespace {

constexpr int kPageWidth = 80;
constexpr int kAisleColumn = 3;
constexpr char kPriceMark = char(247);  // the "about" sign: the average price stands in
constexpr const char* kWriteFailed = "Can't write Print file!";

// A string field from the tables, which may fill its array without a terminator.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, size_t(FieldLength(field)));
}

std::string Centred(const std::string& text) {
    int n = int(text.size());
    int lead = n < kPageWidth ? (kPageWidth - n) / 2 : 0;
    std::string line(size_t(lead), ' ');
    line += text;
    if (int(line.size()) < kPageWidth) line.append(size_t(kPageWidth) - line.size(), ' ');
    return line;
}

// A figure that has more columns after it: one too wide for its own (only a damaged file or an
// extreme entry holds such) shows as #'s, as on the screens, so the next columns stay in place.
std::string Figure(int width, int decimals, double value) {
    return FitFigure(value, width, decimals, Overflow::HashesWithPoint);
}

// The aisle column is three characters wide, as the shop screen's; a list with a longer aisle
// (an import keeps up to five) widens it for every line, so the columns after it stay aligned.
int AisleWidth(const Inventory& inv, const ShopTrip& trip) {
    int width = kAisleColumn;
    for (int k = 0; k < trip.shopListCount; ++k) {
        const int n = FieldLength(inv.items[trip.shopList[k]].stores[trip.currentStore].aisle);
        if (n > width) width = n;
    }
    return width;
}

std::string ItemLine(const Inventory& inv, const ShopTrip& trip, int item, int aisleWidth) {
    const ItemRecord& it = inv.items[item];
    const StoreSlot& slot = it.stores[trip.currentStore];
    const auto [price, average] =
        EffectiveUnitPrice(inv, item, trip.currentStore, NoStorePrice::AtZero);
    char couponMark = HasCouponMark(it, trip.currentStore) ? '!' : ' ';
    std::string aisle = FieldText(slot.aisle);
    std::string name = FieldText(it.name);
    std::string unit = FieldText(it.unit);
    const std::string quantity = Figure(4, 1, double(it.quantity));
    // Names and units are cut to their columns: longer ones come only from damaged files.
    if (price == 0) {
        return FormatText("%*s  %-20.20s  %c %-20.20s  %4s  %c $%5s  $%6s", aisleWidth,
                          aisle.c_str(), name.c_str(), couponMark, unit.c_str(), quantity.c_str(),
                          ' ', "", "");
    }
    long double total = static_cast<long double>(it.quantity) * static_cast<long double>(price);
    if (it.taxable == 1) {
        float factor = 1 + inv.header.taxRate;  // the tax factor is deliberately a float
        total *= static_cast<long double>(factor);
    }
    return FormatText("%*s  %-20.20s  %c %-20.20s  %4s  %c $%5s  $%6.2Lf", aisleWidth,
                      aisle.c_str(), name.c_str(), couponMark, unit.c_str(), quantity.c_str(),
                      average ? kPriceMark : ' ', Figure(5, 2, double(price)).c_str(), total);
}

}  // namespace

bool WriteShoppingList(const Inventory& inv, ShopTrip& trip, PrintWriter& out, Meter* meter,
                       void (*failed)(const char*)) {
    auto fail = [failed] {
        if (failed) failed(kWriteFailed);
        return false;
    };
    auto line = [&](const std::string& text) { return out.Write(text) || fail(); };
    // A line holding text from the records: their bytes are all characters.
    auto row = [&](const std::string& text) { return out.WriteLine(text) || fail(); };
    const int aisleWidth = AisleWidth(inv, trip);
    const size_t wider = size_t(aisleWidth - kAisleColumn);
    const std::string rule = std::string(74 + wider, '=') + "\n";
    if (!row(Centred("Orvik The Shopping Assistant")) ||
        !row(Centred("Shopping List for " + FieldText(inv.storeNames[trip.currentStore]))) ||
        !line("\n") || !line("\n") ||
        !line("Aisle   " + std::string(wider, ' ') +
              "Item                    Unit               Quant    Price   Total\n") ||
        !line(rule)) {
        return false;
    }
    const int count = trip.shopListCount;
    for (int k = 0; k < count; ++k) {
        if (!row(ItemLine(inv, trip, trip.shopList[k], aisleWidth))) return false;
        if (meter) meter->Set(float((k + 1) * 70) / float(count * 70));
    }
    const float remaining = RemainingAmount(inv, trip);
    const float coupons = ListedCoupons(inv, trip);
    const float totalCost = remaining + coupons;
    if (!line(rule) || !line(FormatText("Total No. of Items: %d  Total Cost: $%7.2f\n", count,
                                        double(totalCost)))) {
        return false;
    }
    if (!(coupons > 0)) return true;

    if (!line("\nCoupons:\n") ||
        !line("  Item               Manuf. Coupon  Store Coupon  Total\n") ||
        !line(std::string(55, '-') + "\n")) {
        return false;
    }
    for (int k = 0; k < count; ++k) {
        const ItemRecord& it = inv.items[trip.shopList[k]];
        float store = it.stores[trip.currentStore].storeCoupon;
        float both = it.manufacturerCoupon + store;
        if (!(both > 0)) continue;
        std::string name = FieldText(it.name);
        if (!row(FormatText("%-20.20s  %5s           %5s       %5.2f", name.c_str(),
                            Figure(5, 2, double(it.manufacturerCoupon)).c_str(),
                            Figure(5, 2, double(store)).c_str(), double(both)))) {
            if (failed) failed("Can't write Print File!");
            return false;
        }
    }
    return line(FormatText("\nTotal Coupons: $ %5.2f; Net Payment: $ %6.2f\n", double(coupons),
                           double(remaining)));
}

PrintOpenResult OpenPrintFile(Session& session, int* fd) {
    *fd = -1;
    if (!ComposePrintPath(session)) {
        ShowMessage("Print file name too long.");
        return PrintOpenResult::NameTooLong;
    }
    struct stat info;
    if (Files().Stat(session.printPath, &info) == 0 && S_ISREG(info.st_mode)) {
        char answer[2] = "N";
        PromptBox("Overwriting existing Print file (y/n)? ", answer, 1);
        if (answer[0] != 'y' && answer[0] != 'Y') return PrintOpenResult::Declined;
    }
    int opened = PrintFileOpen(session.printPath, O_WRONLY | O_TRUNC);
    if (opened >= 0) {
        *fd = opened;
        return PrintOpenResult::Opened;
    }
    if (errno == ENOENT) {
        opened = PrintFileOpen(session.printPath, O_WRONLY | O_CREAT | O_TRUNC);
        if (opened >= 0) {
            *fd = opened;
            return PrintOpenResult::Opened;
        }
        const int error = errno;
        ShowMessage("Cannot create Print file.");
        ShowMessage(FileErrorText(error));
        return PrintOpenResult::CannotCreate;
    }
    // The reason on a line of its own: a link planted in a shared folder, a folder in the way.
    const int error = errno;
    ShowMessage("Can't open Print file");
    ShowMessage(FileErrorText(error));
    return PrintOpenResult::CannotOpen;
}

MenuResult PrintShoppingList(AppState& app) {
    if (app.trip.shopListCount == 0) {
        Beep();
        ShowMessage("Nothing to print!");
        return MenuResult::StayOpen();
    }
    int fd = -1;
    if (OpenPrintFile(app.session, &fd) != PrintOpenResult::Opened) return MenuResult::StayOpen();
    PrintWriter out(fd);
    auto meter = ToolkitMake<Meter>(kMeterSite, "Printing to file...", 9, 6);
    if (!WriteShoppingList(app.inv, app.trip, out, meter.get(), ShowMessage)) {
        out.Close();  // what was written stays; the meter goes on the way out
        return MenuResult::StayOpen();
    }
    meter->Set(1);
    if (!out.Close()) {
        // A full disk may only show when the file is closed.
        ShowMessage(kWriteFailed);
        return MenuResult::StayOpen();
    }
    SleepSeconds(1);
    return MenuResult::Close();
}
