/*
 * Tests DecodeInput, which turns terminal input bytes into a PC key word (scan code in the high
 * byte, character in the low byte) with a shift state. It can also ask for more bytes, refuse a
 * sequence, request a suspend, or report the terminal's answers to keyboard-flag and
 * device-attribute queries. Each step says how many bytes it consumed, so a caller drops that many
 * and decodes again. The third argument says whether the escape delay has passed, which decides
 * whether an unfinished prefix is taken as it stands. The setup chooses the input charset and adds
 * terminfo sequences.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The expected result of decoding one buffer: its key word and shift state.
struct Case {
    const char* bytes;
    KeyWord key;
    uint8_t shift;
};

// Decodes a whole buffer as one key, the way the terminal loop does after the escape delay.
DecodeStep Decode(const std::string& bytes, const DecoderSetup& setup = {}) {
    // Passing true means the delay has passed, so a prefix such as a lone Esc is decided at once
    // instead of waiting.
    return DecodeInput(bytes, setup, true);
}

// Each buffer must decode to exactly one key that uses all of its bytes.
void ExpectKeys(const Case* cases, size_t n, const DecoderSetup& setup = {}) {
    for (size_t i = 0; i < n; ++i) {
        const Case& c = cases[i];
        DecodeStep step = Decode(c.bytes, setup);
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        ASSERT_EQ(step.kind, DecodeStep::Key);
        EXPECT_EQ(step.consumed, std::string(c.bytes).size());
        EXPECT_EQ(step.event.key, c.key) << std::hex << step.event.key;
        EXPECT_EQ(step.event.shift, c.shift);
    }
}

// Typed characters keep their code in the low byte, as in 0x0C2D for '-'. Function and cursor keys
// have 0 there. Both 0x7F and 0x08 give the same Backspace word.
TEST(KeyDecoder, EveryKeyOfTheKeyTableWithItsScanCodeAndCharacter) {
    const Case cases[] = {
        {"\x1b", 0x011B, 0},     {"-", 0x0C2D, 0},
        {"=", 0x0D3D, 0},        {"+", 0x0D2B, 0},
        {"\x7f", 0x0E08, 0},     {"\x08", 0x0E08, 0},
        {"\t", 0x0F09, 0},       {"\x1b[Z", 0x0F00, ShiftLeft},
        {"\r", 0x1C0D, 0},       {" ", 0x3920, 0},
        {"\x1bOP", 0x3B00, 0},   {"\x1bOQ", 0x3C00, 0},
        {"\x1bOR", 0x3D00, 0},   {"\x1bOS", 0x3E00, 0},
        {"\x1b[15~", 0x3F00, 0}, {"\x1b[17~", 0x4000, 0},
        {"\x1b[18~", 0x4100, 0}, {"\x1b[19~", 0x4200, 0},
        {"\x1b[20~", 0x4300, 0}, {"\x1b[21~", 0x4400, 0},
        {"\x1b[A", 0x4800, 0},   {"\x1b[B", 0x5000, 0},
        {"\x1b[D", 0x4B00, 0},   {"\x1b[C", 0x4D00, 0},
        {"\x1b[5~", 0x4900, 0},  {"\x1b[6~", 0x5100, 0},
        {"\x1b[2~", 0x5200, 0},  {"\x1b[3~", 0x5300, 0},
        {"\x1b[H", 0x4700, 0},   {"\x1b[F", 0x4F00, 0},
    };
    ExpectKeys(cases, std::size(cases));
}

// Sequences from other terminals for the same keys, including keypad forms in application mode.
TEST(KeyDecoder, AlternativeSequencesOfCommonTerminals) {
    const Case cases[] = {
        {"\x1b[1~", 0x4700, 0},
        {"\x1b[7~", 0x4700, 0},
        {"\x1bOH", 0x4700, 0},
        {"\x1b[4~", 0x4F00, 0},
        {"\x1b[8~", 0x4F00, 0},
        {"\x1bOF", 0x4F00, 0},
        {"\x1b[11~", 0x3B00, 0},
        {"\x1b[12~", 0x3C00, 0},
        {"\x1b[13~", 0x3D00, 0},
        {"\x1b[14~", 0x3E00, 0},
        {"\x1b[[A", 0x3B00, 0},
        {"\x1b[[E", 0x3F00, 0},
        {"\x1bOA", 0x4800, 0},
        {"\x1bOD", 0x4B00, 0},
        {"\x1bOM", 0x1C0D, 0},
        {"\x1bOq", 0x0231, 0},
        {"\x1bOk", 0x0D2B, 0},
        {"\x1bOm", 0x0C2D, 0},
        // xterm's modifier parameter: Shift (2), Alt (3).
        {"\x1b[1;2A", 0x4800, ShiftLeft},
        {"\x1b[3;3~", 0x5300, ShiftAlt},
        {"\x1b[1;2P", 0x3B00, ShiftLeft},
        {"\n", 0x1C0D, 0},
    };
    ExpectKeys(cases, std::size(cases));
}

// The shifted letter keeps its key's scan code: a is 0x1E61 and A is 0x1E41. A control byte
// carries the scan code of its letter key, so 0x03 carries c's 0x2E.
TEST(KeyDecoder, TypedCharactersCarryTheirUsScanCode) {
    const Case cases[] = {
        {"a", 0x1E61, 0},
        {"A", 0x1E41, 0},
        {"q", 0x1071, 0},
        {"1", 0x0231, 0},
        {"!", 0x0221, 0},
        {"/", 0x352F, 0},
        {"~", 0x297E, 0},
        {".", 0x342E, 0},
        // Interrupt keys are keys, as a PC keyboard gives them.
        {"\x03", 0x2E03, 0},
        {"\x1c", 0x2B1C, 0},
        {"\x11", 0x1011, 0},
        {"\x13", 0x1F13, 0},
        {"\x1d", 0x1B1D, 0},
    };
    ExpectKeys(cases, std::size(cases));
}

// Esc followed by a letter gives the Alt key with character 0, and an upper-case letter also adds
// ShiftLeft. Esc followed by 1 to 9 gives F1 to F9, and 0 gives F10. A lone "[" or "O" after Esc
// is taken as Alt too, since the delay has passed.
TEST(KeyDecoder, EscPrefixGivesAltKeysAndAltDigitsGiveFunctionKeys) {
    const Case cases[] = {
        {"\x1bx", 0x2D00, ShiftAlt},
        {"\x1bo", 0x1800, ShiftAlt},
        {"\x1bQ", 0x1000, ShiftAlt | ShiftLeft},
        {"\x1b[", 0x1A00, ShiftAlt},
        {"\x1bO", 0x1800, ShiftAlt | ShiftLeft},
        {"\x1b"
         "1",
         0x3B00, 0},
        {"\x1b"
         "5",
         0x3F00, 0},
        {"\x1b"
         "9",
         0x4300, 0},
        {"\x1b"
         "0",
         0x4400, 0},
    };
    ExpectKeys(cases, std::size(cases));
}

TEST(KeyDecoder, UnfinishedInputWaitsUntilTheEscapeDelayHasPassed) {
    DecoderSetup setup;
    // Each of these is the start of a longer sequence, "\xc3" being the first byte of a two-byte
    // UTF-8 character.
    for (const char* partial : {"\x1b", "\x1b[", "\x1b[2", "\x1b[1;5", "\x1bO", "\x1b[[", "\xc3"}) {
        SCOPED_TRACE(partial);
        EXPECT_EQ(DecodeInput(partial, setup, false).kind, DecodeStep::NeedMore);
        EXPECT_NE(DecodeInput(partial, setup, true).kind, DecodeStep::NeedMore);
    }
    // Esc followed at once by another key: the first key alone is taken.
    DecodeStep step = DecodeInput("ab", setup, false);
    EXPECT_EQ(step.kind, DecodeStep::Key);
    EXPECT_EQ(step.consumed, 1u);
    // Only the first Esc is consumed, so the arrow sequence after it is decoded on the next step.
    step = DecodeInput("\x1b\x1b[A", setup, false);
    EXPECT_EQ(step.event.key, 0x011B);
    EXPECT_EQ(step.consumed, 1u);
}

// Terminfo sequences are tried before the built-in ones. While the delay runs, a prefix of one of
// them waits for more bytes.
TEST(KeyDecoder, TerminfoSequencesComeFirstAndTheirPrefixesWait) {
    DecoderSetup setup;
    setup.sequences = {{"\x1b[99x", 0x3F00, 0},
                       {"\x1b"
                        "ab",
                        0x3D00, 0}};
    ExpectKeys(std::begin({Case{"\x1b[99x", 0x3F00, 0}}), 1, setup);
    EXPECT_EQ(DecodeInput("\x1b"
                          "a",
                          setup, false)
                  .kind,
              DecodeStep::NeedMore);
    EXPECT_EQ(DecodeInput("\x1b"
                          "ab",
                          setup, false)
                  .event.key,
              0x3D00);
    // The delay over, the prefix is what it looks like: Alt+A.
    EXPECT_EQ(DecodeInput("\x1b"
                          "a",
                          setup, true)
                  .event.key,
              0x1E00);
}

// Unknown sequences are consumed whole, so their tail is not read as typed keys.
TEST(KeyDecoder, UnknownSequencesAreRefusedWhole) {
    for (const char* bytes : {"\x1b[99~", "\x1b[1;5E", "\x1bOz"}) {
        SCOPED_TRACE(bytes);
        DecodeStep step = Decode(bytes);
        EXPECT_EQ(step.kind, DecodeStep::Refused);
        EXPECT_EQ(step.consumed, std::string(bytes).size());
    }
}

// Non-ASCII input is mapped into code page 437's upper half according to the charset. Characters
// outside code page 437, bytes that cannot start UTF-8, and any high byte under the ASCII charset
// are refused.
TEST(KeyDecoder, NonAsciiInputBecomesCodePage437OrIsRefused) {
    struct {
        InputCharset charset;
        const char* bytes;
        DecodeStep::Kind kind;
        KeyWord key;
        size_t consumed;
    } cases[] = {
        {InputCharset::Utf8, "\xc3\xa9", DecodeStep::Key, 0x0082, 2},  // é
        {InputCharset::Utf8, "\xc3\x91", DecodeStep::Key, 0x00A5, 2},  // Ñ
        {InputCharset::Utf8, "\xc2\xa3", DecodeStep::Key, 0x009C, 2},  // £
        // What a stock xterm sends for Alt+h is a typed è, never Alt+h.
        {InputCharset::Utf8, "\xc3\xa8", DecodeStep::Key, 0x008A, 2},
        {InputCharset::Latin1, "\xe8", DecodeStep::Key, 0x008A, 1},
        {InputCharset::Utf8, "\xe2\x82\xac", DecodeStep::Refused, 0, 3},  // € is not there
        {InputCharset::Utf8, "\xf0\x9f\x98\x80", DecodeStep::Refused, 0, 4},
        {InputCharset::Utf8, "\xff", DecodeStep::Refused, 0, 1},
        {InputCharset::Utf8,
         "\xc3"
         "a",
         DecodeStep::Refused, 0, 1},  // broken sequence
        {InputCharset::Latin1, "\xe9", DecodeStep::Key, 0x0082, 1},
        {InputCharset::Ascii, "\xe9", DecodeStep::Refused, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        DecoderSetup setup;
        setup.charset = c.charset;
        DecodeStep step = DecodeInput(c.bytes, setup, false);
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.consumed, c.consumed);
        if (c.kind == DecodeStep::Key) {
            EXPECT_EQ(step.event.key, c.key);
        }
    }
}

// Ctrl-Z becomes a suspend request, not a key.
TEST(KeyDecoder, CtrlZSuspends) {
    DecodeStep step = Decode("\x1a");
    EXPECT_EQ(step.kind, DecodeStep::Suspend);
    EXPECT_EQ(step.consumed, 1u);
}

// The optional last argument is the shift state read from the console. With Shift held, Tab
// becomes Shift-Tab, and other keys simply carry the shift state.
TEST(KeyDecoder, TheLinuxConsoleShiftStateTurnsTabIntoShiftTab) {
    DecoderSetup setup;
    DecodeStep step = DecodeInput("\t", setup, false, ShiftRight);
    EXPECT_EQ(step.event.key, 0x0F00);
    EXPECT_EQ(step.event.shift, ShiftRight);
    step = DecodeInput("\t", setup, false, 0);
    EXPECT_EQ(step.event.key, 0x0F09);
    EXPECT_EQ(step.event.shift, 0);
    step = DecodeInput("A", setup, false, ShiftLeft);
    EXPECT_EQ(step.event.shift, ShiftLeft);
}

// The delay falls back to 25 ms when ESCDELAY is unset, empty, not a number, or negative. 0 is
// accepted.
TEST(KeyDecoder, EscapeDelayFollowsEscdelayWhenItIsANumber) {
    EXPECT_EQ(EscapeDelayMs(nullptr), 25);
    EXPECT_EQ(EscapeDelayMs(""), 25);
    EXPECT_EQ(EscapeDelayMs("100"), 100);
    EXPECT_EQ(EscapeDelayMs("0"), 0);
    EXPECT_EQ(EscapeDelayMs("fast"), 25);
    EXPECT_EQ(EscapeDelayMs("-5"), 25);
}

// In the keyboard protocol's "disambiguate" mode each key gives the key word its legacy bytes
// give, so nothing above the decoder can tell the two apart.
TEST(KeyDecoder, KeyboardProtocolKeysAreTheKeysOfTheLegacyBytes) {
    const struct {
        const char* protocol;
        const char* legacy;
    } cases[] = {
        {"\x1b[27u", "\x1b"},         // Esc
        {"\x1b[27;129u", "\x1b"},     // Esc with Num Lock on
        {"\x1b[13;3u", "\x1b\r"},     // Alt+Enter
        {"\x1b[9;2u", "\x1b[Z"},      // Shift+Tab
        {"\x1b[127;3u", "\x1b\x7f"},  // Alt+Backspace
        {"\x1b[120;3u", "\x1bx"},     // Alt+x
        {"\x1b[113;4u", "\x1bQ"},     // Alt+Shift+q
        {"\x1b[49;3u", "\x1b\x31"},   // Alt+1 stands for F1
        {"\x1b[48;3u", "\x1b\x30"},   // Alt+0 for F10
        {"\x1b[99;5u", "\x03"},       // Ctrl+c
        {"\x1b[115;5u", "\x13"},      // Ctrl+s
        {"\x1b[92;5u", "\x1c"},       // Ctrl+backslash
        {"\x1b[32;5u", ""},           // Ctrl+Space: a NUL byte
        {"\x1b[105;5u", "\t"},        // Ctrl+i
        {"\x1b[97;2u", "A"},          // Shift+a, where a terminal sends it so
        {"\x1b[233u", "\xc3\xa9"},    // é
        {"\x1b[57399u", "0"},         // the keypad's own keys
        {"\x1b[57413u", "+"},
        {"\x1b[57412u", "-"},
        {"\x1b[57414u", "\r"},
        {"\x1b[57419u", "\x1b[A"},
        {"\x1b[57422u", "\x1b[6~"},
        {"\x1b[57426u", "\x1b[3~"},
        // Function and cursor keys keep their legacy forms in this mode, modifiers included.
        {"\x1b[P", "\x1bOP"},
        {"\x1b[1;2P", "\x1b[1;2P"},
        {"\x1b[13~", "\x1bOR"},
        {"\x1b[1;5A", "\x1b[A"},
        {"\x1b[15;3~", "\x1b[15;3~"},
    };
    DecoderSetup setup;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.protocol)));
        // An empty legacy string stands for a single NUL byte, which a C string literal cannot
        // hold.
        std::string legacy = c.legacy[0] ? c.legacy : std::string(1, '\0');
        // The legacy bytes are decoded with the delay passed, since a lone Esc would otherwise
        // wait. The protocol form is complete, so it is decoded without the delay.
        DecodeStep want = Decode(legacy, setup), got = DecodeInput(c.protocol, setup, false);
        ASSERT_EQ(want.kind, DecodeStep::Key);
        ASSERT_EQ(got.kind, DecodeStep::Key);
        EXPECT_EQ(got.consumed, std::string(c.protocol).size());
        EXPECT_EQ(got.event.key, want.event.key) << std::hex << got.event.key;
        EXPECT_EQ(got.event.shift, want.event.shift);
    }
    // Ctrl+z in the protocol form suspends as the legacy byte does, and consumes all 8 bytes.
    DecodeStep step = DecodeInput("\x1b[122;5u", setup, false);  // Ctrl+z
    EXPECT_EQ(step.kind, DecodeStep::Suspend);
    EXPECT_EQ(step.consumed, 8u);
    // Protocol key codes with no legacy key are refused and consumed whole.
    for (const char* unused : {"\x1b[57376u", "\x1b[57441;2u", "\x1b[49;5u"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(unused)));
        step = DecodeInput(unused, setup, false);
        EXPECT_EQ(step.kind, DecodeStep::Refused);
        EXPECT_EQ(step.consumed, std::string(unused).size());
    }
}

// The terminal's answers arrive in the input among typed keys, whole or in pieces; each chunk
// is decoded as it comes, as the terminal loop does before any escape delay has passed.
std::vector<std::string> DecodeChunks(const std::vector<std::string>& chunks) {
    std::vector<std::string> seen;
    std::string pending;
    DecoderSetup setup;
    for (const std::string& chunk : chunks) {
        pending += chunk;
        while (!pending.empty()) {
            DecodeStep step = DecodeInput(pending, setup, false);
            // NeedMore keeps the bytes pending until the next chunk arrives.
            if (step.kind == DecodeStep::NeedMore) break;
            pending.erase(0, step.consumed);
            switch (step.kind) {
                case DecodeStep::Key:
                    seen.push_back("key " + std::to_string(step.event.key));
                    break;
                case DecodeStep::KeyboardFlags:
                    seen.push_back("flags " + std::to_string(step.flags));
                    break;
                case DecodeStep::DeviceAttributes:
                    seen.push_back("attributes");
                    break;
                default:
                    seen.push_back("other");
                    break;
            }
        }
    }
    if (!pending.empty()) seen.push_back("waiting");
    return seen;
}

// Each case lists the chunks as read and the steps they should give. Keyboard-flag answers carry
// their flags value, and device-attribute answers are reported with no value.
TEST(KeyDecoder, TheTerminalsAnswersAreToldFromKeys) {
    using V = std::vector<std::string>;
    const std::string esc = "key " + std::to_string(0x011B), a = "key " + std::to_string(0x1E61);
    const struct {
        const char* what;
        V chunks;
        V seen;
    } cases[] = {
        {"supported", {"\x1b[?0u\x1b[?62;22c"}, {"flags 0", "attributes"}},
        {"supported, flags already set", {"\x1b[?1u", "\x1b[?1;2c"}, {"flags 1", "attributes"}},
        {"unsupported", {"\x1b[?62;22c"}, {"attributes"}},
        {"the Linux console", {"\x1b[?6c"}, {"attributes"}},
        {"split across reads", {"\x1b[?", "0", "u\x1b", "[?62;", "22c"}, {"flags 0", "attributes"}},
        {"unfinished", {"\x1b[?62;2"}, {"waiting"}},
        {"mixed with typed keys",
         {"a\x1b[?0u", "a\x1b[?62c\x1b[27u"},
         {a, "flags 0", a, "attributes", esc}},
        {"after a lone Esc", {"\x1b\x1b[?62c"}, {esc, "attributes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeChunks(c.chunks), c.seen);
    }
    // Answers the program did not ask for are not keys either.
    DecodeStep step = Decode("\x1b[>1;2c");
    EXPECT_EQ(step.kind, DecodeStep::Refused);
    EXPECT_EQ(step.consumed, 7u);
}

}  // namespace
