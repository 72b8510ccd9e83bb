/*
 * Tests the terminal mouse support. DecodeInput must turn SGR and legacy mouse reports into mouse
 * events, and hold reports that are cut short or malformed until it can refuse them whole.
 * CountClicks must number quick repeat presses. Key scripts must stamp reports with the script's
 * clock, and XtermCompatibleTerm must recognise terminal families. The decoding tests call
 * DecodeInput with false as the last argument, as the terminal loop does before the escape delay,
 * and call it again with true only where a late decision is under test.
 */
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/scripted_backend.h"

namespace {

// One expected decoding. The button is compared only when the action is Press.
struct Report {
    const char* bytes;
    MouseAction action;
    uint8_t button;
    uint8_t shift;
    int x;
    int y;
};

TEST(MouseDecoder, ReportsInTheSgrAndTheLegacyForm) {
    const Report cases[] = {
        {"\x1b[<0;10;5M", MouseAction::Press, MouseLeft, 0, 10, 5},
        {"\x1b[<0;10;5m", MouseAction::Release, MouseLeft, 0, 10, 5},
        {"\x1b[<1;1;1M", MouseAction::Press, MouseMiddle, 0, 1, 1},
        {"\x1b[<2;80;25M", MouseAction::Press, MouseRight, 0, 80, 25},
        {"\x1b[<64;7;8M", MouseAction::WheelUp, MouseLeft, 0, 7, 8},
        {"\x1b[<65;7;8M", MouseAction::WheelDown, MouseLeft, 0, 7, 8},
        {"\x1b[<66;7;8M", MouseAction::Other, MouseLeft, 0, 7, 8},
        // Motion (with or without a button) and the extra buttons are not acted on.
        {"\x1b[<32;7;8M", MouseAction::Other, MouseLeft, 0, 7, 8},
        {"\x1b[<35;7;8M", MouseAction::Other, MouseLeft, 0, 7, 8},
        {"\x1b[<128;7;8M", MouseAction::Other, MouseLeft, 0, 7, 8},
        // Shift 4, Alt 8, Ctrl 16.
        {"\x1b[<4;2;3M", MouseAction::Press, MouseLeft, ShiftLeft, 2, 3},
        {"\x1b[<8;2;3M", MouseAction::Press, MouseLeft, ShiftAlt, 2, 3},
        {"\x1b[<16;2;3M", MouseAction::Press, MouseLeft, ShiftCtrl, 2, 3},
        {"\x1b[<28;2;3m", MouseAction::Release, MouseLeft, ShiftLeft | ShiftAlt | ShiftCtrl, 2, 3},
        // Beyond the screen, and beyond what any terminal has: reported, for the caller to drop.
        {"\x1b[<0;81;26M", MouseAction::Press, MouseLeft, 0, 81, 26},
        {"\x1b[<0;0;0M", MouseAction::Press, MouseLeft, 0, 0, 0},
        {"\x1b[<0;99999999999;7M", MouseAction::Press, MouseLeft, 0, 999999, 7},
        // The legacy form: each byte offset by 32; button 3 is a release.
        {"\x1b[M *%", MouseAction::Press, MouseLeft, 0, 10, 5},
        {"\x1b[M#*%", MouseAction::Release, MouseLeft, 0, 10, 5},
        {"\x1b[Ma!!", MouseAction::WheelDown, MouseLeft, 0, 1, 1},
        {"\x1b[M\"\xff\xff", MouseAction::Press, MouseRight, 0, 223, 223},
    };
    // Each report in the table is a complete sequence, so a single call must decode it and consume
    // every byte.
    for (const Report& c : cases) {
        std::string bytes = c.bytes;
        SCOPED_TRACE(testing::PrintToString(bytes));
        DecodeStep step = DecodeInput(bytes, {}, false);
        ASSERT_EQ(step.kind, DecodeStep::Mouse);
        EXPECT_EQ(step.consumed, bytes.size());
        EXPECT_EQ(step.event.key, kMouseKey);
        EXPECT_EQ(step.event.shift, c.shift);
        const MouseEvent& m = step.event.mouse;
        EXPECT_EQ(m.action, c.action);
        // Releases, wheel and other actions are not held to any button value, so the table's
        // MouseLeft on those rows goes unchecked.
        if (c.action == MouseAction::Press) {
            EXPECT_EQ(m.button, c.button);
        }
        // The modifier bits must match twice: on the key event and inside the mouse event.
        EXPECT_EQ(m.shift, c.shift);
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.y, c.y);
    }
}

// The terminal loop's way: decode step by step, waiting while a sequence may go on, then once
// the escape delay has passed take what there is.
std::vector<DecodeStep> DecodeAll(std::string bytes) {
    std::vector<DecodeStep> steps;
    while (!bytes.empty()) {
        DecodeStep step = DecodeInput(bytes, {}, false);
        // A step that may still go on is decoded again as if the escape delay had passed, so every
        // pass consumes something and the loop moves forward.
        if (step.kind == DecodeStep::NeedMore) step = DecodeInput(bytes, {}, true);
        steps.push_back(step);
        // The loop ends only because each step consumes at least one byte. A step that consumed
        // none would repeat forever.
        bytes.erase(0, step.consumed);
    }
    return steps;
}

TEST(MouseDecoder, ReportsCutShortWaitThenAreRefusedWholeAndKeysAroundThemStayKeys) {
    // Each prefix is held while more may come. Once late, it is refused with all its bytes
    // consumed, so no part of it is typed as keys.
    for (std::string cut :
         {"\x1b[<", "\x1b[<0", "\x1b[<0;10", "\x1b[<0;10;5", "\x1b[M", "\x1b[M ", "\x1b[M *"}) {
        SCOPED_TRACE(testing::PrintToString(cut));
        EXPECT_EQ(DecodeInput(cut, {}, false).kind, DecodeStep::NeedMore);
        DecodeStep late = DecodeInput(cut, {}, true);
        EXPECT_EQ(late.kind, DecodeStep::Refused);
        EXPECT_EQ(late.consumed, cut.size());
    }
    // Too few or too many numbers: refused whole, never typed.
    for (std::string wrong : {"\x1b[<0;10M", "\x1b[<0;1;2;3M", "\x1b[<m"}) {
        DecodeStep step = DecodeInput(wrong, {}, false);
        EXPECT_EQ(step.kind, DecodeStep::Refused) << testing::PrintToString(wrong);
        EXPECT_EQ(step.consumed, wrong.size());
    }
    // Trace: 'a' is a key, the press is a mouse step, "\x1b[A" is the up key, the lowercase 'm'
    // report is a release, and 'b' is a key, which gives five steps.
    std::vector<DecodeStep> steps = DecodeAll("a\x1b[<0;3;4M\x1b[A\x1b[<0;3;4mb");
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].event.key, MakeKey(0x1E, 'a'));
    EXPECT_EQ(steps[1].kind, DecodeStep::Mouse);
    EXPECT_EQ(steps[2].event.key, MakeKey(ScanUp, 0));
    EXPECT_EQ(steps[3].event.mouse.action, MouseAction::Release);
    EXPECT_EQ(steps[4].event.key, MakeKey(0x30, 'b'));
}

TEST(MouseClicks, ASecondPressSoonOnTheSameCellIsADoubleClick) {
    struct Press {
        int64_t timeMs;
        uint8_t button;
        int x;
        int y;
        uint8_t clicks;
    };
    // Trace: 1000 then 1200 fall within kDoubleClickMs and make 2. At 1300 a third press starts
    // again at 1. A press exactly kDoubleClickMs after it still counts as 2, so the window
    // includes its end, while one millisecond more gives 1. A change of cell or button resets the
    // count, and so does a time earlier than the last press.
    const Press presses[] = {
        {1000, MouseLeft, 5, 5, 1},
        {1200, MouseLeft, 5, 5, 2},
        {1300, MouseLeft, 5, 5, 1},  // a third starts again
        {1300 + kDoubleClickMs, MouseLeft, 5, 5, 2},
        {3000, MouseLeft, 5, 5, 1},
        {3000 + kDoubleClickMs + 1, MouseLeft, 5, 5, 1},
        {5000, MouseLeft, 5, 5, 1},
        {5100, MouseLeft, 6, 5, 1},  // another cell
        {5200, MouseLeft, 6, 6, 1},
        {5300, MouseRight, 6, 6, 1},  // another button
        {5400, MouseRight, 6, 6, 2},
        {5500, MouseRight, 6, 6, 1},
        {900, MouseRight, 6, 6, 1},  // a clock gone back
    };
    ClickCounter counter;
    for (const Press& p : presses) {
        MouseEvent ev;
        ev.action = MouseAction::Press;
        ev.button = p.button;
        ev.x = p.x;
        ev.y = p.y;
        ev.timeMs = p.timeMs;
        CountClicks(counter, ev);
        EXPECT_EQ(ev.clicks, p.clicks) << "at " << p.timeMs;
        // Releases and the wheel between the presses change nothing.
        MouseEvent release = ev;
        release.action = MouseAction::Release;
        release.clicks = 1;
        CountClicks(counter, release);
        EXPECT_EQ(release.clicks, 1);
    }
}

TEST(MouseScript, ReportsInAKeyScriptAreStampedWithTheScriptsClock) {
    std::vector<KeyEvent> events;
    int64_t clock = 100;
    std::string error;
    // Trace: the clock starts at 100, so the press is stamped 100. Wait:250 advances it to 350,
    // which stamps the release. "Down" becomes a key. The clock is written back as 350.
    ASSERT_TRUE(ParseKeyScript("<0;3;4M Wait:250 <0;3;4m Down", events, &error, &clock)) << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].mouse.timeMs, 100);
    EXPECT_EQ(events[1].mouse.timeMs, 350);
    EXPECT_EQ(events[1].mouse.action, MouseAction::Release);
    EXPECT_EQ(events[2].key, MakeKey(ScanDown, 0));
    EXPECT_EQ(clock, 350);
    // A report with only two numbers and a Wait without a number both make the parse fail. Here no
    // clock is passed.
    EXPECT_FALSE(ParseKeyScript("<0;3M", events, &error));
    EXPECT_FALSE(ParseKeyScript("Wait:x", events, &error));
}

TEST(MouseTerminals, XtermCompatibleTypesAreKnownByTheirFamily) {
    for (const char* term : {"xterm", "xterm-256color", "screen.xterm-256color", "tmux-256color",
                             "rxvt-unicode", "alacritty", "foot", "st", "st-256color"}) {
        EXPECT_TRUE(XtermCompatibleTerm(term)) << term;
    }
    // "sterm" must be refused although "st" is accepted and it starts with "st", so matching by
    // prefix alone would fail this test.
    for (const char* term : {"", "linux", "vt100", "dumb", "ansi", "sterm"}) {
        EXPECT_FALSE(XtermCompatibleTerm(term)) << term;
    }
}

}  // namespace
