// Widget tests: a scripted display that keeps the screen as it stood at every key read and sleep,
// so a test can look at a pop-up while it is up.
#pragma once
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/harness.h"

struct Frame {
    std::vector<uint8_t> image;
    int x = 0;
    int y = 0;
    int shape = 0;

    uint8_t Char(int row, int col) const { return image[((row - 1) * 80 + (col - 1)) * 2]; }
    uint8_t Attr(int row, int col) const { return image[((row - 1) * 80 + (col - 1)) * 2 + 1]; }
    std::string Text(int row, int col, int count) const {
        std::string out;
        for (int c = col; c < col + count && c <= 80; ++c) out += char(Char(row, c));
        return out;
    }
};

class RecordingBackend : public ScriptedBackend {
  public:
    void Present(const uint8_t* image, int x, int y, int shape) override {
        ScriptedBackend::Present(image, x, y, shape);
        last_ = Frame{std::vector<uint8_t>(image, image + kScreenBytes), x, y, shape};
    }
    KeyEvent NextKey() override {
        frames.push_back(last_);
        return ScriptedBackend::NextKey();
    }
    void Sleep(int seconds) override {
        frames.push_back(last_);
        ScriptedBackend::Sleep(seconds);
    }

    // The screen at each key read or sleep, in order.
    std::vector<Frame> frames;

  private:
    Frame last_;
};

class UiTest : public ConsoleTest {
  protected:
    UiTest() { ConsoleAttach(&rec); }

    void Keys(const std::string& script) { ASSERT_TRUE(rec.AddKeys(script)) << script; }
    const Frame& FrameAt(size_t i) const { return rec.frames.at(i); }
    int Beeps() const { return rec.beeps(); }

    // Fills the screen with a recognisable pattern so restoring can be checked cell by cell.
    void Pattern() {
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c) {
                uint8_t cell[2] = {uint8_t('a' + (r + c) % 26), uint8_t((r * 7 + c) & 0x7F)};
                ScreenWrite(r, c, cell, 2, 0);
            }
        }
    }

    RecordingBackend rec;
};
