// A scripted backend that hands out random keys and, before each, checks that the shared state
// and the screen hold their invariants; the first broken one ends the run with a report.
#pragma once
#include <cstdio>
#include <deque>
#include <string>

#include "core/state.h"
#include "platform/console.h"
#include "platform/scripted_backend.h"
#include "reliability/random_keys.h"

// What must hold between any two keys; "" when all does.
std::string BrokenInvariant();

class SoakBackend : public ScriptedBackend {
  public:
    SoakBackend(uint64_t seed, long budget) : keys_(seed), budget_(budget) {}

    KeyEvent NextKey() override {
        if (given_ > 0 && failure_.empty()) {
            std::string broken = BrokenInvariant();
            if (!broken.empty()) failure_ = Report(broken);
        }
        if (!failure_.empty() || given_ >= budget_) throw ScriptEnded{};
        if (keysLeft() == 0) AddKeys(keys_.Script(256));
        KeyEvent key = ScriptedBackend::NextKey();
        recent_.push_back(key.key);
        if (recent_.size() > 40) recent_.pop_front();
        ++given_;
        if (state.activeScreen == ScreenShop) ++onShop_;
        return key;
    }

    long given() const { return given_; }
    long onShop() const { return onShop_; }
    const std::string& failure() const { return failure_; }

  private:
    std::string Report(const std::string& broken) const {
        std::string text = broken + "\nafter key " + std::to_string(given_) + "; the last keys:";
        for (KeyWord k : recent_) {
            char word[8];
            std::snprintf(word, sizeof word, " %04X", unsigned(k));
            text += word;
        }
        text += "\nthe screen:\n";
        const uint8_t* image = ScreenImage();
        for (int row = 0; row < kScreenRows; ++row) {
            for (int col = 0; col < kScreenCols; ++col) {
                uint8_t c = image[(row * kScreenCols + col) * 2];
                text += c >= 0x20 && c < 0x7F ? char(c) : c == 0 ? ' ' : '#';
            }
            text += '\n';
        }
        return text;
    }

    RandomKeys keys_;
    long budget_;
    long given_ = 0;
    long onShop_ = 0;
    std::string failure_;
    std::deque<KeyWord> recent_;
};
