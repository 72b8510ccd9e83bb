// Terminal input bytes to PC key words. A pure function: the caller owns the pending bytes,
// the clock and the terminal; the decoder only says what the bytes mean.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

// A sequence the terminal's description names for a key, e.g. "\x1bOP" for F1.
struct KeySequence {
    std::string bytes;
    KeyWord key;
    uint8_t shift;
};

enum class InputCharset { Utf8, Latin1, Ascii };

struct DecoderSetup {
    std::vector<KeySequence> sequences;  // tried before the built-in rules
    InputCharset charset = InputCharset::Utf8;
};

struct DecodeStep {
    enum Kind {
        Key,       // event holds the key
        NeedMore,  // the bytes may be the start of a longer sequence: wait for more
        Refused,   // bytes that give no key the program knows (the caller beeps)
        Suspend,   // Ctrl-Z
        // Answers of the terminal, not keys: the keyboard protocol's flags (in `flags`), which
        // only a terminal speaking that protocol sends, and the primary device attributes,
        // which every terminal sends and which end the wait for the first.
        KeyboardFlags,
        DeviceAttributes,
        Mouse,  // event.key is kMouseKey, event.mouse the report
    };
    Kind kind;
    size_t consumed;  // bytes of the input this step used up; 0 only with NeedMore
    KeyEvent event;
    int flags = 0;
};

// Decodes the first key in `input` (not empty). `timedOut` says that no further byte came within
// the escape delay, so a lone Esc or an unfinished sequence is all there is; with it set the
// step is never NeedMore. `consoleShift` is the shift state the Linux console reports
// (ShiftBits), or -1 where the terminal cannot tell.
DecodeStep DecodeInput(std::string_view input, const DecoderSetup& setup, bool timedOut,
                       int consoleShift = -1);

// What the program sends to learn whether the terminal speaks the keyboard protocol: the
// protocol's query, then a device-attributes request that every terminal answers.
inline constexpr std::string_view kKeyboardQuery = "\x1b[?u\x1b[c";
// Pushes the protocol's "disambiguate escape codes" mode, and pops it again.
inline constexpr std::string_view kKeyboardPush = "\x1b[>1u";
inline constexpr std::string_view kKeyboardPop = "\x1b[<u";
// xterm sends Alt+letter as an 8-bit character by default ("è" for Alt+h): its modes 1036 and
// 1039 make Meta and Alt send Esc first. The terminal's own setting is saved (XTSAVE) and put
// back (XTRESTORE), so the user's choice survives the program.
inline constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036;1039s\x1b[?1036;1039h";
inline constexpr std::string_view kAltSendsEscapeOff = "\x1b[?1036;1039r";
// Whether the terminal is xterm itself or claims to be one: where the modes above mean that.
bool XtermKindTerm(std::string_view term);

// The escape delay in milliseconds: ESCDELAY from the environment when it holds a sensible
// number, short otherwise.
int EscapeDelayMs(const char* escdelayEnv);
