// Random key scripts that reach every screen, menu, dialog and pop-up: function keys open the
// commands and menus, letters pick menu entries and fill fields, Enter and Esc leave them; mouse
// presses and releases land on a list line, the bar's labels, the menu bar's row, a form's fields
// and nowhere, and the wheel turns.
#pragma once
#include <cstdint>
#include <random>
#include <string>

struct WeightedKey {
    const char* word;  // a key-script word
    int weight;
};

inline constexpr WeightedKey kRandomKeys[] = {
    {"Up", 6},         {"Down", 8},      {"PgUp", 2},      {"PgDn", 2},      {"Home", 2},
    {"End", 2},        {"Left", 2},      {"Right", 2},     {"Enter", 10},    {"Esc", 7},
    {"Tab", 3},        {"S-Tab", 2},     {"Ins", 2},       {"Del", 2},       {"BS", 2},
    {"Space", 4},      {"F1", 2},        {"F2", 3},        {"F3", 3},        {"F4", 3},
    {"F5", 3},         {"F6", 3},        {"F7", 2},        {"F8", 2},        {"F9", 3},
    {"F10", 3},        {"\"a\"", 1},     {"\"b\"", 1},     {"\"c\"", 1},     {"\"d\"", 1},
    {"\"e\"", 1},      {"\"f\"", 1},     {"\"g\"", 1},     {"\"h\"", 1},     {"\"i\"", 1},
    {"\"l\"", 1},      {"\"m\"", 1},     {"\"n\"", 2},     {"\"o\"", 1},     {"\"p\"", 1},
    {"\"q\"", 1},      {"\"r\"", 1},     {"\"s\"", 2},     {"\"t\"", 1},     {"\"u\"", 1},
    {"\"y\"", 2},      {"\"A\"", 1},     {"\"S\"", 1},     {"\"0\"", 2},     {"\"1\"", 2},
    {"\"2\"", 1},      {"\"5\"", 1},     {"\"9\"", 2},     {"\".\"", 1},     {"\"-\"", 1},
    {"\"+\"", 1},      {"\"99999\"", 1}, {"\"0.001\"", 1}, {"A-c", 1},       {"A-f", 1},
    {"A-o", 1},        {"A-s", 1},       {"0x0000", 1},    {"0x2E63", 1},    {"C-x", 1},
    {"<0;20;10M", 2},  {"<0;20;10m", 1}, {"<0;55;18M", 1}, {"<0;5;18M", 1},  {"<0;61;18M", 1},
    {"<0;20;2M", 1},   {"<0;45;8M", 1},  {"<0;21;9M", 1},  {"<0;70;23M", 1}, {"<65;20;10M", 1},
    {"<64;20;10M", 1},
};

inline constexpr int kRandomKeyCount = int(sizeof kRandomKeys / sizeof kRandomKeys[0]);

// The key-script word for a byte of fuzz input: every key equally likely.
inline const char* KeyForByte(uint8_t byte) {
    return kRandomKeys[byte % kRandomKeyCount].word;
}

// Weighted random key-script words from a seeded generator.
class RandomKeys {
  public:
    explicit RandomKeys(uint64_t seed) : random_(seed) {
        for (const WeightedKey& k : kRandomKeys) total_ += k.weight;
    }
    const char* Next() {
        int n = int(random_() % uint64_t(total_));
        for (const WeightedKey& k : kRandomKeys) {
            if (n < k.weight) return k.word;
            n -= k.weight;
        }
        return kRandomKeys[0].word;
    }
    // A script of count words.
    std::string Script(int count) {
        std::string script;
        for (int i = 0; i < count; ++i) {
            if (i) script += ' ';
            script += Next();
        }
        return script;
    }

  private:
    std::mt19937_64 random_;
    int total_ = 0;
};
