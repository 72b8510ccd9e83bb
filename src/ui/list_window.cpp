/*
 * Drives a scrolling list on the screen. ListWindow supplies the entries, their text and
 * attributes, the cursor and the top line, and these functions repaint lines, move the cursor with
 * scrolling, and route keys and mouse events. ListWindowRoute sorts each key into one of three
 * kinds: movement handled here, a ListCommand returned to the caller, or a character for the
 * Locating box. The Locating box is an edit field whose text is matched against each entry's
 * locate text. Movement, Tab, single clicks and Alt+H close the box.
 */
#include "ui/list_window.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/text_format.h"
#include "platform/console.h"
#include "ui/cmdbar.h"
#include "ui/efield.h"
#include "ui/textblock.h"

namespace {

// The width of the Locating edit field, placed at column 12 on the row of the box, which itself
// starts at column 2.
constexpr int kSearchWidth = 20;

bool Covered(ListWindow& w) {
    return w.covered;
}
bool Valid(ListWindow& w, int entry) {
    return entry >= 0 && entry < w.Count();
}
bool Empty(ListWindow& w) {
    return w.Count() == 0;
}

// Both sides pass through FoldCase byte by byte. An empty prefix matches every text, and a prefix
// longer than the text never matches.
bool StartsWith(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t k = 0; k < prefix.size(); ++k) {
        if (FoldCase(uint8_t(text[k])) != FoldCase(uint8_t(prefix[k]))) return false;
    }
    return true;
}

}  // namespace

LocatingBox::LocatingBox() {
    char line[kListLineWidth + 1];
    PadCopy(0, "Locating:", line, kListLineWidth);
    line[kListLineWidth] = '\0';
    const char* lines[] = {line, nullptr};
    block_ = ToolkitMake<TextBlock>(kTextBlockSite, 5, 2, 0x07, lines);
    block_->Show();
    // The field is made after the box is shown, so it is drawn over the box's line.
    field_ = ToolkitMake<EditField>(kEditFieldSite, "", kSearchWidth, 5, 12, 0x07);
}

LocatingBox::~LocatingBox() {
    // The field goes first: it restores what lay under it, the box, before the box itself is
    // hidden, so the box is not put back on the screen afterwards.
    field_.reset();
    block_->Hide();
}

void ListWindowWriteLine(ListWindow& w, int line, const char* text, uint8_t attribute) {
    if (Covered(w)) return;
    // Two bytes per cell, character then attribute; text must hold kListLineWidth characters and
    // needs no terminator.
    uint8_t cells[kListLineWidth * 2];
    for (int c = 0; c < kListLineWidth; ++c) {
        cells[2 * c] = uint8_t(text[c]);
        cells[2 * c + 1] = attribute;
    }
    ScreenWrite(kListFirstRow + line, 2, cells, kListLineWidth * 2, 0);
}

void ListWindowPaint(ListWindow& w, int entry, uint8_t attribute) {
    if (Covered(w)) return;
    int line = entry - w.top;
    if (line < 0 || line >= kListLines) return;
    // A one-byte write at column c + 1 sets the attribute of column c.
    for (int c = 2; c <= 63; ++c) ScreenWrite(kListFirstRow + line, c + 1, &attribute, 1, 1);
}

void ListWindowSelect(ListWindow& w, int entry) {
    // The old cursor line goes back to its plain attribute before the cursor moves.
    if (Valid(w, *w.cursor)) ListWindowPaint(w, *w.cursor, w.PlainAttribute(*w.cursor));
    *w.cursor = int16_t(entry);
    w.Selected(entry);
    int first = w.top;
    // With top 20: entry 19 scrolls one line and becomes the top, and entry 20 + kListLines
    // scrolls the other way, making 21 the top. Any farther entry becomes the top with a full
    // redraw. top changes even while covered, so it stays right for the next draw.
    if (entry < first || entry > first + kListLines - 1) {
        bool draw = !Covered(w);
        int last = kListFirstRow + kListLines - 1;
        if (entry == first - 1) {
            if (draw) ScrollWindow(kListFirstRow, last, 2, 63, -1);
            w.top = int16_t(entry);
            w.DrawLine(entry, 0);
        } else if (entry == first + kListLines) {
            if (draw) ScrollWindow(kListFirstRow, last, 2, 63, 1);
            w.top = int16_t(first + 1);
            w.DrawLine(entry, kListLines - 1);
        } else {
            w.top = int16_t(entry);
            w.Redraw();
        }
    }
    ListWindowPaint(w, entry, w.CursorAttribute(entry));
}

bool ListWindowSelectRow(ListWindow& w, int row) {
    int line = row - kListFirstRow;
    int entry = w.top + line;
    if (line < 0 || line >= kListLines || !Valid(w, entry)) return false;
    ListWindowSelect(w, entry);
    return true;
}

void ListWindowDraw(ListWindow& w) {
    char blanks[kListLineWidth];
    std::memset(blanks, ' ', sizeof blanks);
    for (int k = 0; k < kListLines; ++k) {
        int entry = w.top + k;
        if (Valid(w, entry)) {
            w.DrawLine(entry, k);
        } else {
            ListWindowWriteLine(w, k, blanks, w.BlankAttribute());
        }
    }
    // An empty list gets blank lines and no cursor. Otherwise an out-of-range cursor is replaced
    // by CursorStart's choice before it is selected, which may also scroll.
    if (Empty(w)) return;
    if (!Valid(w, *w.cursor)) *w.cursor = int16_t(w.CursorStart(*w.cursor, w.Count()));
    ListWindowSelect(w, *w.cursor);
}

void ListWindowRedrawCursorLine(ListWindow& w) {
    if (!Valid(w, *w.cursor)) return;
    int line = *w.cursor - w.top;
    if (line >= 0 && line < kListLines) w.DrawLine(*w.cursor, line);
    ListWindowSelect(w, *w.cursor);
}

void ListWindowCloseLocating(ListWindow& w) {
    w.locating.reset();
}

BarResult ListWindowUp(ListWindow& w) {
    if (w.Count() <= 1 || *w.cursor <= 0) {
        Beep();
    } else {
        ListWindowSelect(w, *w.cursor - 1);
    }
    return BarResult::KeepRunning();
}

BarResult ListWindowDown(ListWindow& w) {
    if (w.Count() <= 1 || *w.cursor >= w.Count() - 1) {
        Beep();
    } else {
        ListWindowSelect(w, *w.cursor + 1);
    }
    return BarResult::KeepRunning();
}

BarResult ListWindowHome(ListWindow& w) {
    if (Empty(w)) {
        Beep();
    } else {
        ListWindowSelect(w, 0);
    }
    return BarResult::KeepRunning();
}

BarResult ListWindowEnd(ListWindow& w) {
    if (Empty(w)) {
        Beep();
    } else {
        ListWindowSelect(w, w.Count() - 1);
    }
    return BarResult::KeepRunning();
}

BarResult ListWindowPageUp(ListWindow& w) {
    if (Empty(w)) {
        Beep();
    } else {
        ListWindowSelect(w, std::max(*w.cursor - kListLines, 0));
    }
    return BarResult::KeepRunning();
}

BarResult ListWindowPageDown(ListWindow& w) {
    int count = w.Count();
    if (count == 0) {
        Beep();
    } else if (count - 1 - *w.cursor < kListLines + 1) {
        ListWindowSelect(w, count - 1);
    } else {
        // One past the page and back: the entry ten below ends up alone on the first line.
        ListWindowSelect(w, *w.cursor + kListLines + 1);
        // This reads the cursor that the first call set, so the net effect puts cursor +
        // kListLines on the top line; for example, cursor 3 ends at 3 + kListLines as the top.
        ListWindowSelect(w, *w.cursor - 1);
    }
    return BarResult::KeepRunning();
}

BarResult ListWindowJump(ListWindow& w, int step) {
    int count = w.Count();
    if (count == 0 || !Valid(w, *w.cursor)) {
        Beep();
        return BarResult::KeepRunning();
    }
    for (int k = 1; k <= count; ++k) {
        // Wraps both ways: with count 5, cursor 0 and step -1, k = 1 gives ((-1 % 5) + 5) % 5 = 4.
        // The last try, k = count, lands on the cursor itself.
        int entry = ((*w.cursor + step * k) % count + count) % count;
        if (w.Marked(entry)) {
            ListWindowSelect(w, entry);
            return BarResult::KeepRunning();
        }
    }
    Beep();
    return BarResult::KeepRunning();
}

BarResult ListWindowLocateKey(ListWindow& w, KeyWord key) {
    if (Empty(w)) {
        Beep();
        return BarResult::KeepRunning();
    }
    uint8_t scan = KeyScan(key);
    // Enter, Left and Right reach here only while the box is open, and each of these four keys
    // only closes it.
    if (scan == ScanEsc || scan == ScanEnter || scan == ScanLeft || scan == ScanRight) {
        ListWindowCloseLocating(w);
        return BarResult::KeepRunning();
    }
    // Only a printable character opens the box, and that first key then goes into the new field.
    if (!w.LocatingOpen()) {
        uint8_t ch = KeyChar(key);
        if (ch < 32 || ch > 126) {
            Beep();
            return BarResult::KeepRunning();
        }
        w.locating.emplace();
    }
    EditField& field = w.locating->Field();
    const char* typed = field.Key(key);
    // A null text counts as empty, which matches the first entry.
    std::string_view prefix = typed ? typed : "";
    for (int entry = 0; entry < w.Count(); ++entry) {
        if (StartsWith(w.LocateText(entry), prefix)) {
            // The cursor position is saved and restored so the screen cursor stays in the edit
            // field after the list moves.
            int x = WhereX();
            int y = WhereY();
            ListWindowSelect(w, entry);
            GotoXY(x, y);
            return BarResult::KeepRunning();
        }
    }
    Beep();
    // When no entry matches, a Backspace removes the character before the field's cursor.
    field.Key(MakeKey(ScanBackspace, 0));
    return BarResult::KeepRunning();
}

namespace {

struct ListKey {
    uint8_t scan;
    ListCommand command;
    bool evenWhileLocating = false;
};
// While the box is open, only Ins (evenWhileLocating) gets through; the other keys in this table
// go to the box.
constexpr ListKey kListKeys[] = {
    {ScanMinus, ListCommand::Decrease},  {ScanLeft, ListCommand::Decrease},
    {ScanEquals, ListCommand::Increase}, {ScanRight, ListCommand::Increase},
    {ScanEnter, ListCommand::Next},      {ScanSpace, ListCommand::Toggle},
    {ScanDel, ListCommand::Remove},      {ScanIns, ListCommand::Restore, true},
};

// Declared ahead because RouteMouse turns wheel turns and double clicks into keys and routes them
// back through RouteKey.
ListCommand RouteKey(ListWindow& w, KeyWord key);

ListCommand RouteMouse(ListWindow& w, const MouseEvent& m) {
    int line = m.y - kListFirstRow;
    // This area is the one ListWindowWriteLine fills: columns 2 to 1 + kListLineWidth on the list
    // rows.
    if (line < 0 || line >= kListLines || m.x < 2 || m.x > 1 + kListLineWidth) {
        return ListCommand::None;
    }
    switch (m.action) {
        case MouseAction::WheelUp:
            // The wheel stops at the ends of the list without a sound.
            if (*w.cursor <= 0) return ListCommand::None;
            return RouteKey(w, MakeKey(ScanUp, 0));
        case MouseAction::WheelDown:
            if (*w.cursor >= w.Count() - 1) return ListCommand::None;
            return RouteKey(w, MakeKey(ScanDown, 0));
        case MouseAction::Press:
            if (m.button != MouseLeft || !Valid(w, w.top + line)) return ListCommand::None;
            // A second click on the cursor's own line is routed as a Space key.
            if (m.clicks == 2 && *w.cursor == w.top + line) {
                return RouteKey(w, MakeKey(ScanSpace, ' '));
            }
            // Any other left click on an entry closes the box and moves the cursor there,
            // returning no command.
            ListWindowCloseLocating(w);
            ListWindowSelectRow(w, m.y);
            return ListCommand::None;
        default:
            return ListCommand::None;
    }
}

ListCommand RouteKey(ListWindow& w, KeyWord key) {
    if (key == kMouseKey) return RouteMouse(w, LastMouse());
    uint8_t scan = KeyScan(key);
    BarResult (*move)(ListWindow&) = nullptr;
    switch (scan) {
        case ScanHome:
            move = ListWindowHome;
            break;
        case ScanUp:
            move = ListWindowUp;
            break;
        case ScanPgUp:
            move = ListWindowPageUp;
            break;
        case ScanEnd:
            move = ListWindowEnd;
            break;
        case ScanDown:
            move = ListWindowDown;
            break;
        case ScanPgDn:
            move = ListWindowPageDown;
            break;
        case ScanTab:
            ListWindowCloseLocating(w);
            ListWindowJump(w, (ShiftState() & ShiftEither) ? -1 : 1);
            return ListCommand::None;
        default:
            break;
    }
    if (move) {
        ListWindowCloseLocating(w);
        move(w);
        return ListCommand::None;
    }
    for (const ListKey& k : kListKeys) {
        if (k.scan != scan) continue;
        if (w.LocatingOpen() && !k.evenWhileLocating) break;
        return k.command;
    }
    // Keys with no route, and command keys held back by an open box, go to the box as search text.
    ListWindowLocateKey(w, key);
    return ListCommand::None;
}

}  // namespace

ListCommand ListWindowRoute(ListWindow& w, KeyWord key, bool withHistory) {
    // Alt+H is handled here only when withHistory is set; otherwise it is routed like any other
    // key.
    if (withHistory && key == MakeKey(AltScanCodeOf('h'), 0)) {
        ListWindowCloseLocating(w);
        return ListCommand::History;
    }
    return RouteKey(w, key);
}
