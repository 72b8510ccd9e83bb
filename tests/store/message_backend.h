// A scripted backend that remembers what the user saw: every prompt-box message, the screen at
// the first key read and the screen at the wait for Enter after a failed start.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scripted_backend.h"
#include "support/recording_backend.h"

class MessageBackend : public ScriptedBackend {
  public:
    void Present(const uint8_t* image, int x, int y, int shape) override {
        ScriptedBackend::Present(image, x, y, shape);
        std::string message = PromptBoxMessage(image);
        if (!message.empty() && (messages.empty() || messages.back() != message)) {
            messages.push_back(message);
        }
        last.assign(image, image + kScreenBytes);
    }
    KeyEvent NextKey() override {
        if (atFirstKey.empty()) atFirstKey = last;
        if (onFirstKey) std::exchange(onFirstKey, nullptr)();
        return ScriptedBackend::NextKey();
    }
    void WaitForEnter() override {
        atWaitForEnter = last;
        ScriptedBackend::WaitForEnter();
    }

    // The text of a row of an image, code page 437 bytes.
    static std::string RowOf(const std::vector<uint8_t>& image, int row) {
        return image.empty() ? "" : CellText(image.data(), row, 1, kScreenCols);
    }

    std::vector<std::string> messages;
    std::vector<uint8_t> last;
    std::vector<uint8_t> atWaitForEnter;
    std::vector<uint8_t> atFirstKey;
    // Runs once, when the first key is read (stands in for a command that changes data).
    std::function<void()> onFirstKey;
};
