// A purchase history as large as ten years of a large household keeps, and the floor for reading
// it: the same file read and split with plain stdio.
//
//   history_driver make FILE    write FILE: the title row and 100,000 purchase lines
//   history_driver split FILE   read FILE with fgets, split each line at its commas, read its
//                               six numbers with strtof (as any reader of the lines must), add
//                               up the totals and print the sum and the count of lines
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kLines = 100000;

int Make(const char* path) {
    std::FILE* out = std::fopen(path, "w");
    if (!out) return 1;
    std::fputs(
        "date (orvik history 1),store,store name,item,quantity,unit price,store coupon,"
        "maker coupon,tax,total\n",
        out);
    const char* stores[] = {"Corner", "Market", "Farm, North", "Bakery", "Mall"};
    for (int k = 0; k < kLines; ++k) {
        // About 27 purchases a day over ten years, in date order.
        const int day = k / 27;
        const int year = 2017 + day / 365, month = 1 + (day % 365) / 31 % 12, date = 1 + day % 28;
        const int store = k % 5;
        const float price = 0.5f + float((k * 37) % 1000) / 100.0f;
        const float quantity = float(1 + k % 3);
        std::fprintf(out, "%04d-%02d-%02d,%d,%s%s%s,Item %d,%g,%g,0,0,%.2f,%.2f\n", year, month,
                     date, store + 1, store == 2 ? "\"" : "", stores[store], store == 2 ? "\"" : "",
                     k % 200, double(quantity), double(price), double(price * quantity) * 0.06,
                     double(price * quantity) * 1.06);
    }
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
    if (argc == 3 && std::strcmp(argv[1], "make") == 0) return Make(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "split") == 0) return Split(argv[2]);
    std::fputs("usage: history_driver make|split FILE\n", stderr);
    return 2;
}
