// Widget tests: a scripted display that keeps the screen as it stood at every key read and sleep,
// so a test can look at a pop-up while it is up.
#pragma once
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/harness.h"
#include "support/recording_backend.h"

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
