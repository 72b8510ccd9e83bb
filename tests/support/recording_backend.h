// Scripted displays that keep what the user saw: the screen at every key read and sleep, and
// the text of the prompt box.
#pragma once
#include <string>
#include <vector>

#include "platform/scripted_backend.h"

// The message line of the prompt box on a screen image (blanks of an input area included);
// empty when no box is up. The box is framed on rows 9-11, centred in the 64 working columns.
std::string PromptBoxMessage(const uint8_t* image);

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
