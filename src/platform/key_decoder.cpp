#include "platform/key_decoder.h"

#include <cstdlib>

#include "platform/cp437.h"
#include "platform/mouse.h"

namespace {

constexpr char kEsc = 0x1B;

DecodeStep KeyStep(size_t consumed, KeyWord key, uint8_t shift = 0) {
    return {DecodeStep::Key, consumed, {key, shift}};
}
DecodeStep Refuse(size_t consumed) {
    return {DecodeStep::Refused, consumed, {0, 0}};
}
DecodeStep NeedMore() {
    return {DecodeStep::NeedMore, 0, {0, 0}};
}
DecodeStep MouseStep(size_t consumed, const MouseEvent& ev) {
    return {DecodeStep::Mouse, consumed, {kMouseKey, ev.shift, ev}};
}

KeyWord FunctionKey(int n) {
    return MakeKey(uint8_t(ScanF1 + n - 1), 0);
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4).
uint8_t ShiftFromModifier(int m) {
    if (m < 2) return 0;
    uint8_t bits = 0;
    if ((m - 1) & 1) bits |= ShiftLeft;
    if ((m - 1) & 2) bits |= ShiftAlt;
    return bits;
}

// Cursor and editing keys by the final letter of ESC [ x or ESC O x.
KeyWord KeyOfFinalLetter(char c) {
    switch (c) {
        case 'A':
            return MakeKey(ScanUp, 0);
        case 'B':
            return MakeKey(ScanDown, 0);
        case 'C':
            return MakeKey(ScanRight, 0);
        case 'D':
            return MakeKey(ScanLeft, 0);
        case 'H':
            return MakeKey(ScanHome, 0);
        case 'F':
            return MakeKey(ScanEnd, 0);
        case 'P':
            return FunctionKey(1);
        case 'Q':
            return FunctionKey(2);
        case 'R':
            return FunctionKey(3);
        case 'S':
            return FunctionKey(4);
        default:
            return 0;
    }
}

// ESC [ n ~ keys (vt220 and xterm numbering).
KeyWord KeyOfTildeNumber(int n) {
    switch (n) {
        case 1:
        case 7:
            return MakeKey(ScanHome, 0);
        case 2:
            return MakeKey(ScanIns, 0);
        case 3:
            return MakeKey(ScanDel, 0);
        case 4:
        case 8:
            return MakeKey(ScanEnd, 0);
        case 5:
            return MakeKey(ScanPgUp, 0);
        case 6:
            return MakeKey(ScanPgDn, 0);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return FunctionKey(n - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return FunctionKey(n - 11);
        case 23:
            return MakeKey(ScanF11, 0);
        case 24:
            return MakeKey(ScanF12, 0);
        default:
            return 0;
    }
}

// A typed ASCII character (0x00..0x7F) as the PC keyboard gives it.
DecodeStep PlainByte(uint8_t b, int consoleShift) {
    switch (b) {
        case 0x1A:
            return {DecodeStep::Suspend, 1, {0, 0}};
        case 0x00:
            return KeyStep(1, MakeKey(0x03, 0));  // Ctrl-@ / Ctrl-Space
        case 0x7F:
        case 0x08:
            return KeyStep(1, MakeKey(ScanBackspace, 0x08));
        case 0x0A:
        case 0x0D:
            return KeyStep(1, MakeKey(ScanEnter, 0x0D));
        case 0x1C:
            return KeyStep(1, MakeKey(0x2B, 0x1C));  // Ctrl-backslash
        case 0x1D:
            return KeyStep(1, MakeKey(0x1B, 0x1D));  // Ctrl-]
        case 0x1E:
            return KeyStep(1, MakeKey(0x07, 0x1E));  // Ctrl-^
        case 0x1F:
            return KeyStep(1, MakeKey(0x0C, 0x1F));  // Ctrl-_
        case 0x09:
            // The Linux console sends a plain Tab for Shift+Tab; only its shift state tells.
            if (consoleShift > 0 && (consoleShift & (ShiftLeft | ShiftRight)) != 0) {
                return KeyStep(1, MakeKey(ScanTab, 0), uint8_t(consoleShift));
            }
            return KeyStep(1, MakeKey(ScanTab, 0x09));
        default:
            break;
    }
    uint8_t scan = UsScanCodeOf(b);
    if (scan == 0) return Refuse(1);
    return KeyStep(1, MakeKey(scan, b));
}

// The keypad's own keys in the keyboard protocol (codes 57399 on), as the legacy keypad gives
// them: digits and operators typed, the rest as the cursor keys.
DecodeStep ProtocolKeypad(size_t used, int code) {
    static constexpr std::string_view kTyped = "0123456789./*-+\r=,";
    static constexpr KeyWord kMoves[] = {
        MakeKey(ScanLeft, 0), MakeKey(ScanRight, 0), MakeKey(ScanUp, 0),   MakeKey(ScanDown, 0),
        MakeKey(ScanPgUp, 0), MakeKey(ScanPgDn, 0),  MakeKey(ScanHome, 0), MakeKey(ScanEnd, 0),
        MakeKey(ScanIns, 0),  MakeKey(ScanDel, 0),
    };
    size_t at = size_t(code - 57399);
    if (at < kTyped.size()) {
        DecodeStep step = PlainByte(uint8_t(kTyped[at]), -1);
        step.consumed = used;
        return step;
    }
    at -= kTyped.size();
    return at < std::size(kMoves) ? KeyStep(used, kMoves[at]) : Refuse(used);
}

// CSI code ; modifier u: a key of the keyboard protocol's "disambiguate" mode, given the key
// word a legacy terminal's bytes for the same key give.
DecodeStep ProtocolKey(size_t used, int code, int modifier) {
    int m = modifier > 1 ? (modifier - 1) & ~(64 | 128) : 0;  // Caps and Num Lock say nothing
    bool shift = m & 1, alt = m & 2, ctrl = m & 4;
    uint8_t bits = uint8_t((shift ? ShiftLeft : 0) | (alt ? ShiftAlt : 0));
    switch (code) {
        case 27:
            return KeyStep(used, MakeKey(ScanEsc, 0x1B), bits);
        case 13:
            return KeyStep(used, MakeKey(ScanEnter, alt ? 0 : 0x0D), bits);
        case 9:
            return KeyStep(used, MakeKey(ScanTab, shift || alt ? 0 : 0x09), bits);
        case 8:
        case 127:
            return KeyStep(used, MakeKey(ScanBackspace, alt ? 0 : 0x08), bits);
        default:
            break;
    }
    if (code >= 57399) return ProtocolKeypad(used, code);
    if (code >= 0xE000 && code <= 0xF8FF) return Refuse(used);  // keys the program has no use for
    if (alt) {
        // As Esc and the key: digits stand for the function keys, the rest keep only their key.
        if (code >= '1' && code <= '9') return KeyStep(used, FunctionKey(code - '0'));
        if (code == '0') return KeyStep(used, FunctionKey(10));
        uint8_t scan = code < 0x80 ? UsScanCodeOf(uint8_t(code)) : 0;
        if (code >= 'A' && code <= 'Z') bits |= ShiftLeft;
        return scan ? KeyStep(used, MakeKey(scan, 0), bits) : Refuse(used);
    }
    DecodeStep step;
    if (ctrl) {
        // The control character the key gives in a legacy terminal.
        if (code == ' ' || code == '2' || code == '@') {
            step = PlainByte(0x00, -1);
        } else if ((code >= 'a' && code <= 'z') || (code >= '[' && code <= '_') ||
                   (code >= 'A' && code <= 'Z')) {
            uint8_t byte = uint8_t(code & 0x1F);
            if (byte == uint8_t(kEsc)) return KeyStep(used, MakeKey(ScanEsc, 0x1B));
            step = PlainByte(byte, -1);
        } else {
            return Refuse(used);
        }
    } else if (code < 0x80) {
        step = PlainByte(uint8_t(shift && code >= 'a' && code <= 'z' ? code - 32 : code), -1);
    } else {
        int c = UnicodeToCp437(char32_t(code));
        if (c < 0) return Refuse(used);
        step = KeyStep(used, MakeKey(0, uint8_t(c)));
    }
    step.consumed = used;
    return step;
}

// Pre: input starts with "\x1b[". Parses parameters up to the final byte.
DecodeStep ControlSequence(std::string_view in, bool timedOut) {
    size_t i = 2;
    // The Linux console's F1..F5: ESC [ [ A..E.
    if (in.size() >= 3 && in[2] == '[') {
        if (in.size() < 4) return timedOut ? Refuse(in.size()) : NeedMore();
        char c = in[3];
        if (c >= 'A' && c <= 'E') return KeyStep(4, FunctionKey(c - 'A' + 1));
        return Refuse(4);
    }
    if (in.size() >= 3 && in[2] == 'M') {
        LegacyMouse report = LegacyMouseReport(in);
        if (report.used == 0) return timedOut ? Refuse(in.size()) : NeedMore();
        return MouseStep(report.used, report.event);
    }
    // A private marker opens the terminal's answers; keys come without one.
    char marker = in.size() > 2 && in[2] >= '<' && in[2] <= '?' ? in[2] : 0;
    if (marker) ++i;
    std::vector<int> params{0};
    for (; i < in.size(); ++i) {
        char c = in[i];
        if (c >= '0' && c <= '9') {
            if (params.back() < 100000) params.back() = params.back() * 10 + (c - '0');
        } else if (c == ';' || c == ':') {
            params.push_back(0);
        } else if (c >= 0x20 && c <= 0x3F) {
            // Intermediates: none of the keys here uses them.
        } else {
            break;
        }
    }
    if (i >= in.size()) {
        if (!timedOut) return NeedMore();
        // Esc then '[' typed by hand is Alt+[.
        if (in.size() == 2) return KeyStep(2, MakeKey(UsScanCodeOf('['), 0), ShiftAlt);
        return Refuse(in.size());
    }
    char final = in[i];
    size_t used = i + 1;
    if (uint8_t(final) < 0x40 || uint8_t(final) > 0x7E) return Refuse(i);  // not a sequence
    if (marker == '?' && final == 'u') return {DecodeStep::KeyboardFlags, used, {0, 0}, params[0]};
    if (marker == '?' && final == 'c') return {DecodeStep::DeviceAttributes, used, {0, 0}};
    if (marker == '<' && (final == 'M' || final == 'm')) {
        std::optional<MouseEvent> report = SgrMouseReport(params, final == 'M');
        return report ? MouseStep(used, *report) : Refuse(used);
    }
    if (marker) return Refuse(used);
    if (final == 'u') return ProtocolKey(used, params[0], params.size() >= 2 ? params[1] : 0);
    uint8_t shift = ShiftFromModifier(params.size() >= 2 ? params[1] : 0);
    if (final == 'Z') return KeyStep(used, MakeKey(ScanTab, 0), uint8_t(shift | ShiftLeft));
    if (final == '~') {
        KeyWord key = KeyOfTildeNumber(params[0]);
        return key ? KeyStep(used, key, shift) : Refuse(used);
    }
    KeyWord key = KeyOfFinalLetter(final);
    return key ? KeyStep(used, key, shift) : Refuse(used);
}

// Pre: input starts with "\x1bO" and has a third byte. Application-mode cursor keys, F1..F4
// and the keypad.
DecodeStep SingleShift(std::string_view in, bool timedOut) {
    size_t i = 2;
    int modifier = 0;
    // A long run of digits from a broken terminal stays a (meaningless) number, not an overflow.
    for (; i < in.size() && in[i] >= '0' && in[i] <= '9'; ++i) {
        if (modifier < 10000) modifier = modifier * 10 + (in[i] - '0');
    }
    if (i >= in.size()) return timedOut ? Refuse(in.size()) : NeedMore();
    char c = in[i];
    size_t used = i + 1;
    uint8_t shift = ShiftFromModifier(modifier);
    if (KeyWord key = KeyOfFinalLetter(c)) return KeyStep(used, key, shift);
    if (c == 'M') return KeyStep(used, MakeKey(ScanEnter, 0x0D));
    // The keypad in application mode types its characters.
    static constexpr std::string_view kKeypad = "jklmnopqrstuvwxyX";
    static constexpr std::string_view kTyped = "*+,-./0123456789=";
    size_t at = kKeypad.find(c);
    if (at != std::string_view::npos) {
        DecodeStep step = PlainByte(uint8_t(kTyped[at]), -1);
        step.consumed = used;
        return step;
    }
    return Refuse(used);
}

// Pre: input starts with Esc.
DecodeStep EscapeSequence(std::string_view in, const DecoderSetup& setup, bool timedOut) {
    bool longerMayCome = false;
    const KeySequence* best = nullptr;
    for (const KeySequence& s : setup.sequences) {
        if (s.bytes.size() <= in.size()) {
            if (in.substr(0, s.bytes.size()) == s.bytes &&
                (!best || s.bytes.size() > best->bytes.size())) {
                best = &s;
            }
        } else if (std::string_view(s.bytes).substr(0, in.size()) == in) {
            longerMayCome = true;
        }
    }
    if (longerMayCome && !timedOut) return NeedMore();
    if (best) return KeyStep(best->bytes.size(), best->key, best->shift);

    if (in.size() == 1) return timedOut ? KeyStep(1, MakeKey(ScanEsc, 0x1B)) : NeedMore();
    uint8_t next = uint8_t(in[1]);
    if (next == '[') return ControlSequence(in, timedOut);
    if (next == 'O') {
        if (in.size() == 2) {
            if (!timedOut) return NeedMore();
            return KeyStep(2, MakeKey(UsScanCodeOf('o'), 0), ShiftAlt | ShiftLeft);
        }
        return SingleShift(in, timedOut);
    }
    // Alt+1 .. Alt+0 stand for F1 .. F10 where the terminal keeps those keys for itself.
    if (next >= '1' && next <= '9') return KeyStep(2, FunctionKey(next - '0'));
    if (next == '0') return KeyStep(2, FunctionKey(10));
    if (next == uint8_t(kEsc) || next >= 0x80) return KeyStep(1, MakeKey(ScanEsc, 0x1B));
    // Alt with a key: the key's scan code, no character.
    uint8_t scan = next == 0x7F ? uint8_t(ScanBackspace) : UsScanCodeOf(next);
    if (next == 0x0D || next == 0x0A) scan = ScanEnter;
    if (scan == 0) return Refuse(2);
    uint8_t shift = ShiftAlt;
    if (next >= 'A' && next <= 'Z') shift |= ShiftLeft;
    return KeyStep(2, MakeKey(scan, 0), shift);
}

// Pre: the first byte is 0x80 or above.
DecodeStep HighByte(std::string_view in, InputCharset charset, bool timedOut) {
    uint8_t lead = uint8_t(in[0]);
    char32_t u = 0;
    size_t length = 1;
    if (charset == InputCharset::Ascii) return Refuse(1);
    if (charset == InputCharset::Latin1) {
        u = lead;
    } else {
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            u = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            u = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            u = lead & 0x07;
        } else {
            return Refuse(1);
        }
        for (size_t i = 1; i < length; ++i) {
            if (i >= in.size()) return timedOut ? Refuse(in.size()) : NeedMore();
            uint8_t b = uint8_t(in[i]);
            if ((b & 0xC0) != 0x80) return Refuse(i);
            u = (u << 6) | (b & 0x3F);
        }
    }
    int c = UnicodeToCp437(u);
    if (c < 0) return Refuse(length);
    // A character typed outside the US keys has no scan code, as with Alt+keypad on a PC.
    return KeyStep(length, MakeKey(0, uint8_t(c)));
}

}  // namespace

DecodeStep DecodeInput(std::string_view input, const DecoderSetup& setup, bool timedOut,
                       int consoleShift) {
    if (input.empty()) return timedOut ? Refuse(0) : NeedMore();
    DecodeStep step;
    uint8_t b = uint8_t(input[0]);
    if (b == uint8_t(kEsc)) {
        step = EscapeSequence(input, setup, timedOut);
    } else if (b >= 0x80) {
        step = HighByte(input, setup.charset, timedOut);
    } else {
        step = PlainByte(b, consoleShift);
    }
    // The console's own shift keys add to what the bytes told.
    if (step.kind == DecodeStep::Key && consoleShift > 0) step.event.shift |= uint8_t(consoleShift);
    return step;
}

int EscapeDelayMs(const char* escdelayEnv) {
    constexpr int kShortDelay = 25;
    if (!escdelayEnv || !*escdelayEnv) return kShortDelay;
    char* end = nullptr;
    long ms = std::strtol(escdelayEnv, &end, 10);
    if (*end != '\0' || ms < 0 || ms > 10000) return kShortDelay;
    return int(ms);
}

bool XtermKindTerm(std::string_view term) {
    return term.substr(0, 5) == "xterm";
}
