/*
 * Turns key scripts and raw terminal bytes into a queue of key events that ScriptedBackend hands
 * out one at a time. ParseKeyScript reads words and quoted text, and it passes mouse-report words
 * through DecodeBytes, the same decoder that AddBytes uses. Wait words and Sleep move the shared
 * clockMs_, which stamps mouse events decoded after them. Idle marks stay in the queue: KeyWithin
 * consumes one as a wait that ran out, while NextKey skips any it meets.
 */
#include "platform/scripted_backend.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/key_decoder.h"

namespace {

// Built on the first call. Lookup is exact and case-sensitive, so "esc" falls through every other
// word form and is refused.
const std::map<std::string, KeyEvent>& NamedKeys() {
    static const std::map<std::string, KeyEvent> keys = {
        {"Esc", {MakeKey(ScanEsc, 0x1B), 0}},      {"Enter", {MakeKey(ScanEnter, 0x0D), 0}},
        {"Tab", {MakeKey(ScanTab, 0x09), 0}},      {"S-Tab", {MakeKey(ScanTab, 0x00), ShiftLeft}},
        {"BS", {MakeKey(ScanBackspace, 0x08), 0}}, {"Space", {MakeKey(ScanSpace, 0x20), 0}},
        {"Up", {MakeKey(ScanUp, 0), 0}},           {"Down", {MakeKey(ScanDown, 0), 0}},
        {"Left", {MakeKey(ScanLeft, 0), 0}},       {"Right", {MakeKey(ScanRight, 0), 0}},
        {"Home", {MakeKey(ScanHome, 0), 0}},       {"End", {MakeKey(ScanEnd, 0), 0}},
        {"PgUp", {MakeKey(ScanPgUp, 0), 0}},       {"PgDn", {MakeKey(ScanPgDn, 0), 0}},
        {"Ins", {MakeKey(ScanIns, 0), 0}},         {"Del", {MakeKey(ScanDel, 0), 0}},
        {"F1", {MakeKey(ScanF1, 0), 0}},           {"F2", {MakeKey(ScanF2, 0), 0}},
        {"F3", {MakeKey(ScanF3, 0), 0}},           {"F4", {MakeKey(ScanF4, 0), 0}},
        {"F5", {MakeKey(ScanF5, 0), 0}},           {"F6", {MakeKey(ScanF6, 0), 0}},
        {"F7", {MakeKey(ScanF7, 0), 0}},           {"F8", {MakeKey(ScanF8, 0), 0}},
        {"F9", {MakeKey(ScanF9, 0), 0}},           {"F10", {MakeKey(ScanF10, 0), 0}},
        {"F11", {MakeKey(ScanF11, 0), 0}},         {"F12", {MakeKey(ScanF12, 0), 0}},
    };
    return keys;
}

// The events of the terminal's bytes, decoded to the end; the number of refused steps.
int DecodeBytes(const std::string& bytes, int64_t clockMs, std::vector<KeyEvent>& out) {
    int refused = 0;
    std::string_view pending = bytes;
    while (!pending.empty()) {
        // Passing true settles an unfinished sequence at the end of the bytes instead of waiting
        // for more, as the terminal backend does after its escape delay.
        DecodeStep step = DecodeInput(pending, DecoderSetup{}, true);
        if (step.kind == DecodeStep::Key || step.kind == DecodeStep::Mouse) {
            step.event.mouse.timeMs = clockMs;
            out.push_back(step.event);
        } else if (step.kind == DecodeStep::Refused) {
            ++refused;
        }
        // At least one byte goes per step, so a step that consumes nothing cannot loop forever.
        pending.remove_prefix(step.consumed > 0 ? step.consumed : 1);
    }
    return refused;
}

}  // namespace

// On failure, out keeps the events appended before the bad word.
bool ParseKeyScript(const std::string& script, std::vector<KeyEvent>& out, std::string* error,
                    int64_t* clockMs) {
    int64_t ownClock = 0;
    // With a caller's clock, Wait words move it in place, so a later script continues from where
    // this one left it.
    int64_t& clock = clockMs ? *clockMs : ownClock;
    size_t i = 0;
    while (i < script.size()) {
        if (std::isspace(static_cast<unsigned char>(script[i]))) {
            ++i;
            continue;
        }
        if (script[i] == '"') {
            // Text runs to the next quote with no escape, so a quote cannot be typed inside it;
            // "ab" gives two keys with US scan codes and no shift bits.
            size_t end = script.find('"', i + 1);
            if (end == std::string::npos) {
                if (error) *error = "unterminated text in key script";
                return false;
            }
            for (size_t k = i + 1; k < end; ++k) {
                uint8_t c = uint8_t(script[k]);
                out.push_back({MakeKey(UsScanCodeOf(c), c), 0});
            }
            i = end + 1;
            continue;
        }
        // A word runs to the next blank, so a quote inside a word is part of it.
        size_t end = i;
        while (end < script.size() && !std::isspace(static_cast<unsigned char>(script[end]))) ++end;
        std::string word = script.substr(i, end - i);
        i = end;
        auto named = NamedKeys().find(word);
        if (named != NamedKeys().end()) {
            out.push_back(named->second);
        } else if (word[0] == '<' && (word.back() == 'M' || word.back() == 'm')) {
            std::vector<KeyEvent> report;
            if (DecodeBytes("\x1b[" + word, clock, report) > 0 || report.size() != 1 ||
                report[0].key != kMouseKey) {
                if (error) *error = "not a mouse report: " + word;
                return false;
            }
            out.push_back(report[0]);
        } else if (word == "Idle") {
            out.push_back({kIdleMark, 0});
        } else if (word.rfind("Wait:", 0) == 0 && word.size() > 5 &&
                   word.find_first_not_of("0123456789", 5) == std::string::npos) {
            // Wait:250 adds 250 ms. "Wait:" alone, or with a non-digit after it, is an unknown
            // word.
            clock += std::strtoll(word.c_str() + 5, nullptr, 10);
        } else if (word.size() == 3 && word[0] == 'A' && word[1] == '-' && AltScanCodeOf(word[2])) {
            out.push_back({MakeKey(AltScanCodeOf(word[2]), 0), ShiftAlt});
        } else if (word.size() == 3 && word[0] == 'C' && word[1] == '-' &&
                   std::isalpha(static_cast<unsigned char>(word[2]))) {
            // The control code is the letter's place in the alphabet: C-c and C-C both give 3,
            // with the scan code of the lower-case letter.
            uint8_t c = uint8_t(std::tolower(static_cast<unsigned char>(word[2])) - 'a' + 1);
            out.push_back({MakeKey(UsScanCodeOf(uint8_t(word[2] | 0x20)), c), 0});
        } else if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
            // strtoul stops at the first non-hex character, so anything after it is ignored, not
            // refused.
            out.push_back({KeyWord(std::strtoul(word.c_str() + 2, nullptr, 16)), 0});
        } else {
            if (error) *error = "unknown key word: " + word;
            return false;
        }
    }
    return true;
}

bool ScriptedBackend::AddKeys(const std::string& script) {
    std::vector<KeyEvent> parsed;
    // A bad word adds nothing to the queue, though Wait words before it have already moved
    // clockMs_.
    if (!ParseKeyScript(script, parsed, nullptr, &clockMs_)) return false;
    keys_.insert(keys_.end(), parsed.begin(), parsed.end());
    return true;
}

void ScriptedBackend::AddBytes(const std::string& bytes) {
    std::vector<KeyEvent> decoded;
    // Each refused step rings Bell once, which adds to beeps_.
    for (int refused = DecodeBytes(bytes, clockMs_, decoded); refused > 0; --refused) Bell();
    keys_.insert(keys_.end(), decoded.begin(), decoded.end());
}

bool ScriptedBackend::Open() {
    if (openFails_) return false;
    opened_ = true;
    return true;
}

KeyEvent ScriptedBackend::NextKey() {
    // A pause nobody waited for is over once the next key comes.
    while (!keys_.empty() && keys_.front().key == kIdleMark) keys_.pop_front();
    if (keys_.empty()) throw ScriptEnded{};
    KeyEvent ev = keys_.front();
    keys_.pop_front();
    return ev;
}

// An empty queue also counts as a key. Only an Idle at the front is consumed, and it moves the
// clock by ms.
bool ScriptedBackend::KeyWithin(int ms) {
    if (keys_.empty() || keys_.front().key != kIdleMark) return true;
    keys_.pop_front();
    clockMs_ += ms;
    return false;
}

void ScriptedBackend::WaitForEnter() {
    // Takes keys up to and including Enter, as a line of console input would.
    while (!keys_.empty()) {
        KeyEvent ev = keys_.front();
        keys_.pop_front();
        // Any key with the Enter scan code ends the wait, and Idle marks are dropped like keys. An
        // empty queue returns without throwing.
        if (KeyScan(ev.key) == ScanEnter) return;
    }
}
