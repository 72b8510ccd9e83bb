// Scripted displays that keep what the user saw: the screen at every key read and sleep, and
// the text of the prompt box.
#pragma once
#include <functional>
#include <string>
#include <utility>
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

// The one scripted display of the tests that remembers what the user saw: the screen at every
// key read and sleep, the prompt box's messages as they were shown and at every pause, row 10
// (where the prompt box and the meter show their text) at every pause, and the screens at the
// first key read and at the wait for Enter after a failed start.
class RecordingBackend : public ScriptedBackend {
  public:
    void Present(const uint8_t* image, int x, int y, int shape) override {
        ScriptedBackend::Present(image, x, y, shape);
        current_ = Frame{std::vector<uint8_t>(image, image + kScreenBytes), x, y, shape};
        last = current_.image;
        std::string message = PromptBoxMessage(image);
        if (!message.empty() && (messages.empty() || messages.back() != message)) {
            messages.push_back(message);
        }
    }
    KeyEvent NextKey() override {
        frames.push_back(current_);
        if (atFirstKey.empty()) atFirstKey = last;
        if (onFirstKey) std::exchange(onFirstKey, nullptr)();
        return ScriptedBackend::NextKey();
    }
    void Sleep(int seconds) override {
        frames.push_back(current_);
        rows_.push_back(CellText(ScreenImage(), 10, 1, kScreenCols));
        ScriptedBackend::Sleep(seconds);
        std::string message = PromptBoxMessage(ScreenImage());
        if (!message.empty()) pauseMessages.push_back(message);
    }
    void WaitForEnter() override {
        atWaitForEnter = last;
        ScriptedBackend::WaitForEnter();
    }

    // The screen as the user last saw it before a key was read.
    uint8_t Attr(int row, int col) const { return CellAttr(last.data(), row, col); }
    std::string Seen(int row, int col, int count) const {
        return CellText(last.data(), row, col, count);
    }
    bool SeenAnywhere(const std::string& text) const {
        for (int row = 1; row <= 25; ++row) {
            if (Seen(row, 1, 80).find(text) != std::string::npos) return true;
        }
        return false;
    }
    // The text of a row of an image, code page 437 bytes.
    static std::string RowOf(const std::vector<uint8_t>& image, int row) {
        return image.empty() ? "" : CellText(image.data(), row, 1, kScreenCols);
    }

    // Row 10 at the first pause at which the prompt box showed this message; -1 when it never
    // did.
    int IndexOf(const std::string& message) const {
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].find("\xB3" + message + "\xB3") != std::string::npos) return int(i);
        }
        return -1;
    }
    bool Showed(const std::string& message) const { return IndexOf(message) >= 0; }
    const std::vector<std::string>& rows() const { return rows_; }
    void ClearRows() { rows_.clear(); }

    // The screen at each key read or sleep, in order.
    std::vector<Frame> frames;
    // Each message as it was shown (a repeat in a row once), and the one up at each pause.
    std::vector<std::string> messages;
    std::vector<std::string> pauseMessages;
    std::vector<uint8_t> last;
    std::vector<uint8_t> atWaitForEnter;
    std::vector<uint8_t> atFirstKey;
    // Runs once, when the first key is read (stands in for a command that changes data).
    std::function<void()> onFirstKey;

  private:
    Frame current_;
    std::vector<std::string> rows_;
};
