// A purchase history as large as ten years of a large household keeps, and the floor for reading
// it: the same file read and split with plain stdio. Also the largest histories the reader takes.
//
//   history_driver make FILE           write FILE: the title row and 100,000 purchase lines
//   history_driver make-large FILE     the same lines over and over, about 100 MB
//   history_driver make-lineless FILE  255 MiB without a line end (just under the reader's cap)
//   history_driver split FILE          read FILE with fgets, split each line at its commas, read
//                                      its six numbers with strtof (as any reader of the lines
//                                      must), add up the totals and print the sum and the count
//                                      of lines
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kLines = 100000;

constexpr const char* kTitle =
    "date (orvik history 1),store,store name,item,quantity,unit price,store coupon,"
    "maker coupon,tax,total\n";

std::string Lines() {
    std::string text;
    const char* stores[] = {"Corner", "Market", "Farm, North", "Bakery", "Mall"};
    char line[256];
    for (int k = 0; k < kLines; ++k) {
        // About 27 purchases a day over ten years, in date order.
        const int day = k / 27;
        const int year = 2017 + day / 365, month = 1 + (day % 365) / 31 % 12, date = 1 + day % 28;
        const int store = k % 5;
        const float price = 0.5f + float((k * 37) % 1000) / 100.0f;
        const float quantity = float(1 + k % 3);
        const int n = std::snprintf(
            line, sizeof line, "%04d-%02d-%02d,%d,%s%s%s,Item %d,%g,%g,0,0,%.2f,%.2f\n", year,
            month, date, store + 1, store == 2 ? "\"" : "", stores[store], store == 2 ? "\"" : "",
            k % 200, double(quantity), double(price), double(price * quantity) * 0.06,
            double(price * quantity) * 1.06);
        text.append(line, size_t(n));
    }
    return text;
}

// Writes the title row, then lines times times.
int Make(const char* path, int times) {
    std::FILE* out = std::fopen(path, "w");
    if (!out) return 1;
    std::fputs(kTitle, out);
    const std::string lines = Lines();
    for (int k = 0; k < times; ++k) std::fwrite(lines.data(), 1, lines.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}

int MakeLineless(const char* path) {
    std::FILE* out = std::fopen(path, "w");
    if (!out) return 1;
    const std::string piece(size_t(1) << 20, 'x');
    for (int k = 0; k < 255; ++k) std::fwrite(piece.data(), 1, piece.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}

int Split(const char* path) {
    std::FILE* in = std::fopen(path, "r");
    if (!in) return 1;
    char line[4096];
    double sum = 0;
    long lines = 0;
    while (std::fgets(line, sizeof line, in)) {
        char* fields[16];
        int n = 0;
        bool quoted = false;
        fields[n++] = line;
        for (char* p = line; *p && n < 16; ++p) {
            if (*p == '"') quoted = !quoted;
            if (*p == ',' && !quoted) {
                *p = '\0';
                fields[n++] = p + 1;
            }
        }
        if (n == 10) {
            float numbers[6];
            for (int k = 0; k < 6; ++k) numbers[k] = std::strtof(fields[4 + k], nullptr);
            sum += double(numbers[5]);
        }
        ++lines;
    }
    std::fclose(in);
    std::printf("%.2f %ld\n", sum, lines);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "make") == 0) return Make(argv[2], 1);
    // 100,000 lines are about 5 MB.
    if (argc == 3 && std::strcmp(argv[1], "make-large") == 0) return Make(argv[2], 20);
    if (argc == 3 && std::strcmp(argv[1], "make-lineless") == 0) return MakeLineless(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "split") == 0) return Split(argv[2]);
    std::fputs("usage: history_driver make|make-large|make-lineless|split FILE\n", stderr);
    return 2;
}
