// Scripted displays that keep what the user saw: the screen at every key read and sleep, and
// the text of the prompt box.
#pragma once
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/scripted_backend.h"
#include "support/screen_cells.h"

// The message line of the prompt box on a screen image (blanks of an input area included);
// empty when no box is up. The box is framed on rows 9-11, centred in the 64 working columns.
std::string PromptBoxMessage(const uint8_t* image);

struct Frame {
    std::vector<uint8_t> image;
    int x = 0;
    int y = 0;
    int shape = 0;

    uint8_t Char(int row, int col) const { return CellChar(image.data(), row, col); }
    uint8_t Attr(int row, int col) const { return CellAttr(image.data(), row, col); }
    std::string Text(int row, int col, int count) const {
        return CellText(image.data(), row, col, count);
    }
};

// Row 10 of the screen, where the prompt box and the meter show their text, at every pause.
class PauseRecorder : public ScriptedBackend {
  public:
    void Sleep(int seconds) override {
        rows_.push_back(CellText(ScreenImage(), 10, 1, kScreenCols));
        ScriptedBackend::Sleep(seconds);
    }

    // The first pause at which the prompt box showed this message; -1 when it never did.
    int IndexOf(const std::string& message) const {
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].find("\xB3" + message + "\xB3") != std::string::npos) return int(i);
        }
        return -1;
    }
    bool Showed(const std::string& message) const { return IndexOf(message) >= 0; }
    const std::vector<std::string>& rows() const { return rows_; }
    void ClearRows() { rows_.clear(); }

  private:
    std::vector<std::string> rows_;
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
