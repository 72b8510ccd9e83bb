// Catches what the prompt box shows: the screen's row 10 at every pause.
#pragma once
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/scripted_backend.h"

class MessageRecorder : public ScriptedBackend {
  public:
    void Sleep(int seconds) override {
        const uint8_t* image = ScreenImage();
        std::string row;
        for (int c = 0; c < 80; ++c) row += char(image[(9 * 80 + c) * 2]);
        rows_.push_back(row);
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
    // Row 10 at each pause, for failure output.
    const std::vector<std::string>& rows() const { return rows_; }
    void ClearRows() { rows_.clear(); }

  private:
    std::vector<std::string> rows_;
};
