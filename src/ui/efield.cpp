/*
 * A one-line text editor on the console. EditField keeps the text with a 1-based cursor position
 * that may reach width+1, one cell past the last. Each edit redraws only the changed tail, and the
 * cursor is solid while typing still has room. LineEdit puts a field and the line editor's bar at
 * the cursor and reads keys until Esc, F9, Tab, Enter or F10 ends the edit. It then copies the
 * text back and redraws it padded to width. FieldEditStart picks the starting text from the key
 * that began the edit.
 */
#include "ui/efield.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/heap.h"
#include "ui/cmdbar.h"
#include "ui/help.h"
#include "ui/textblock.h"

namespace {

// Where a field's text is given its room.
constexpr HeapSite kTextSite{"EFIELD", 38};

}  // namespace

// Position 1 is the field's first column, so position p lands on column column_ + p - 1.
void EditField::CursorTo(int p) const {
    GotoXY(column_ + p - 1, row_);
}

// Text from position p (1-based) to the end.
const char* EditField::From(int p) const {
    return text_.c_str() + (p - 1);
}

void EditField::TypeCharacter(char c) {
    int len = int(text_.size());
    int p = position_;
    // A full field refuses every character, even with the cursor inside the text, because an
    // insert would push the last one out.
    if (len == width_) {
        Beep();
        return;
    }
    // Within the room reserved when the field was made: no allocation.
    if (p == len + 1) {
        text_.push_back(c);
        CursorTo(p);
        PutChar(c);
        position_ = int16_t(p + 1);
        if (position_ > width_) SetCursorShape(CursorNormal);
        return;
    }
    // The tail is reprinted from p, which moves every later character one cell right. The cursor
    // is then put back after the new character.
    text_.insert(std::size_t(p - 1), 1, c);
    CursorTo(p);
    Print("%s", From(p));
    position_ = int16_t(p + 1);
    CursorTo(position_);
}

// Removes the character at position at, redraws from the cursor and erases the old last cell.
// Backspace redraws in the default attribute, Del keeps the cells' own.
void EditField::RemoveAndRedraw(int at, bool keepAttributes) {
    // After the erase the text is one shorter, so cell size+1 still shows the old last character
    // and must be blanked.
    text_.erase(std::size_t(at - 1), 1);
    CursorTo(position_);
    if (keepAttributes) {
        Print("%s", From(position_));
    } else {
        PutText(From(position_));
    }
    CursorTo(int(text_.size()) + 1);
    PutChar(' ');
    CursorTo(position_);
}

EditField::EditField(const char* initial, int width, int row, int column, uint8_t attribute)
    : row_(int16_t(row)), column_(int16_t(column)) {
    if (width < 1) width = 1;
    ToolkitReserve(text_, std::size_t(width), kTextSite);
    std::size_t len = strnlen(initial ? initial : "", std::size_t(width));
    text_.assign(initial ? initial : "", len);
    width_ = int16_t(width);
    position_ = int16_t(len + 1);

    std::string line(text_);
    line.resize(std::size_t(width), ' ');
    const char* lines[] = {line.c_str(), nullptr};
    block_ = ToolkitMake<TextBlock>(kTextBlockSite, row, column, attribute, lines);
    block_->Show();
    SetCursorShape(int(len) < width ? CursorSolid : CursorNormal);
    CursorTo(position_);
}

EditField::~EditField() {
    block_->Hide();
    SetCursorShape(CursorHidden);
}

const char* EditField::Key(KeyWord key) {
    uint8_t ch = KeyChar(key);
    if (ch >= 0x20) {
        TypeCharacter(char(ch));
        return text_.c_str();
    }
    int len = int(text_.size());
    int p = position_;
    switch (KeyScan(key)) {
        case ScanBackspace:
            if (p == 1) {
                Beep();
                break;
            }
            // The position moves back before the removal, so the redraw starts at the removed
            // cell. With "abc" at position 4, 'c' at position 3 is removed and the cursor stays on
            // 3.
            position_ = int16_t(p - 1);
            if (position_ <= width_) SetCursorShape(CursorSolid);
            RemoveAndRedraw(p - 1, false);
            break;
        case ScanLeft:
            if (p == 1) {
                Beep();
                break;
            }
            position_ = int16_t(p - 1);
            CursorTo(position_);
            SetCursorShape(CursorSolid);
            break;
        case ScanRight:
            // Right stops one past the text and never goes past the field's last cell.
            if (p > len || p == width_) {
                Beep();
                break;
            }
            position_ = int16_t(p + 1);
            CursorTo(position_);
            break;
        case ScanDel:
            // With the cursor past the text, nothing lies under it to delete.
            if (len == 0 || p > len || p > width_) {
                Beep();
                break;
            }
            RemoveAndRedraw(p, true);
            SetCursorShape(CursorSolid);
            break;
        default:
            Beep();
    }
    return text_.c_str();
}

// text must have room for width+1 bytes, since the edited text and its terminator are copied back
// into it.
LineEditResult LineEdit(char* text, int width) {
    if (width < 1) width = 1;
    int x = WhereX(), y = WhereY();
    std::optional<LineEditResult> result;
    {
        CommandBarDisplay bar(DisplayBar::LineEditor);
        auto field = ToolkitMake<EditField>(kEditFieldSite, text, width, y, x, 0x07);
        while (!result) {
            KeyWord key = bar.ReadKeyOrLabel();
            switch (KeyScan(key)) {
                case ScanEsc:
                case ScanF9:
                    result = LineEditResult::Cancelled;
                    break;
                case ScanTab:
                    result = (ShiftState() & ShiftEither) ? LineEditResult::Back
                                                          : LineEditResult::Accepted;
                    break;
                case ScanEnter:
                    result = LineEditResult::Accepted;
                    break;
                case ScanF10:
                    result = LineEditResult::F10;
                    break;
                case ScanF1:
                    HelpLineEditor();
                    break;
                case ScanUp:
                case ScanDown:
                    Beep();
                    break;
                default:
                    // Every other key goes to the field, which beeps at any it does not handle.
                    field->Key(key);
            }
        }
        // Copied before the field is released, because its text goes with it.
        std::memcpy(text, field->text().c_str(), field->text().size() + 1);
        field.reset();
        GotoXY(x, y);
        SetCursorShape(CursorHidden);
    }
    // A cancelled edit leaves blank cells. Otherwise the text is shown padded with spaces to the
    // field's width.
    std::string shown = result == LineEditResult::Cancelled ? std::string() : std::string(text);
    shown.resize(std::size_t(width), ' ');
    GotoXY(x, y);
    PutText(shown.c_str());
    GotoXY(x, y);
    return *result;
}

// Left and Right edit the current text and Backspace starts empty. A printable character starts
// the text with itself alone. Any other key beeps and returns Cancelled without opening the
// editor.
LineEditResult FieldEditStart(char* work, const char* current, int width, KeyWord key) {
    std::string start;
    switch (KeyScan(key)) {
        case ScanLeft:
        case ScanRight:
            start = current;
            break;
        case ScanBackspace:
            break;
        default:
            if (KeyChar(key) >= 0x20 && KeyChar(key) <= 0x7E) {
                start = char(KeyChar(key));
            } else {
                Beep();
                return LineEditResult::Cancelled;
            }
    }
    if (width < 1) width = 1;
    if (int(start.size()) > width) start.resize(std::size_t(width));
    std::memcpy(work, start.c_str(), start.size() + 1);
    return LineEdit(work, width);
}

// An empty string counts as blank.
bool IsBlank(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (!std::strchr(" \t\r\n\v\f", *p)) return false;
    }
    return true;
}
