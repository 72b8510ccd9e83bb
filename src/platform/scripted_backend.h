// A display for tests: keys come from a script, bells and sleeps are counted, never waited.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"

// Thrown by NextKey when the script has no keys left; the test harness catches it to end a run.
struct ScriptEnded {};

// Parses a key script: blank-separated words F1..F12, Esc, Enter, Tab, S-Tab, Up, Down, Left,
// Right, Home, End, PgUp, PgDn, Ins, Del, BS, Space, A-x (Alt+letter or digit), C-x (Ctrl+letter),
// 0xNNNN (a raw key word), and "text" for typed characters; for the mouse, <b;x;yM and <b;x;ym (a
// report in the SGR form without its leading Esc [), stamped with the script's clock, and Wait:N,
// which moves that clock on by N milliseconds; Idle, a pause in the typing long enough for the
// program's work between keys. Returns false on an unknown word. The clock starts
// at *clockMs and is left there (0 when null).
bool ParseKeyScript(const std::string& script, std::vector<KeyEvent>& out, std::string* error,
                    int64_t* clockMs = nullptr);

class ScriptedBackend : public Backend {
  public:
    ScriptedBackend() = default;

    // Appends keys to the queue; aborts the test (returns false) on a bad word.
    bool AddKeys(const std::string& script);
    // Appends one key already parsed: fuzzers hand out many keys per input.
    void AddKey(const KeyEvent& key) { keys_.push_back(key); }
    // Appends what the terminal's bytes decode to, as the terminal backend decodes them once no
    // more come; bytes it refuses ring the bell, as there.
    void AddBytes(const std::string& bytes);
    void SetToday(CalendarDate date) { today_ = date; }
    void SetOpenFails(bool fails) { openFails_ = fails; }

    bool Open() override;
    void Close() override { closed_ = true; }
    void Present(const uint8_t*, int, int, int) override { ++presents_; }
    KeyEvent NextKey() override;
    // Keys are always there, unless the script pauses (Idle) here.
    bool KeyWithin(int ms) override;
    void Bell() override { ++beeps_; }
    void Sleep(int seconds) override {
        ++sleeps_;
        sleptSeconds_ += seconds;
        clockMs_ += seconds * 1000LL;
    }
    CalendarDate Today() override { return today_; }
    void WaitForEnter() override;
    void SetMouse(bool on) override { mouse_ = on; }

    int beeps() const { return beeps_; }
    int sleeps() const { return sleeps_; }
    int sleptSeconds() const { return sleptSeconds_; }
    int presents() const { return presents_; }
    bool opened() const { return opened_; }
    bool closed() const { return closed_; }
    size_t keysLeft() const { return keys_.size(); }
    // Whether the program has mouse reports asked for.
    bool mouse() const { return mouse_; }
    void ResetCounts() { beeps_ = sleeps_ = sleptSeconds_ = presents_ = 0; }

  private:
    std::deque<KeyEvent> keys_;
    CalendarDate today_{2026, 12, 13};
    bool openFails_ = false;
    bool opened_ = false;
    bool closed_ = false;
    int beeps_ = 0;
    int sleeps_ = 0;
    int sleptSeconds_ = 0;
    int presents_ = 0;
    bool mouse_ = false;
    int64_t clockMs_ = 0;
};
