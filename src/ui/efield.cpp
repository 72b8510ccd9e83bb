#include "ui/efield.h"

#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/heap.h"
#include "ui/cmdbar.h"
#include "ui/help.h"
#include "ui/textblock.h"

namespace {

int Length(const EditField* f) {
    return int(f->text.size());
}

void CursorTo(const EditField* f, int p) {
    GotoXY(f->column + p - 1, f->row);
}

// Text from position p (1-based) to the end.
const char* From(const EditField* f, int p) {
    return f->text.c_str() + (p - 1);
}

void TypeCharacter(EditField* f, char c) {
    int len = Length(f);
    int p = f->position;
    if (len == f->width) {
        Beep();
        return;
    }
    // Within the room reserved when the field was made: no allocation.
    if (p == len + 1) {
        f->text.push_back(c);
        CursorTo(f, p);
        PutChar(c);
        f->position = int16_t(p + 1);
        if (f->position > f->width) SetCursorShape(CursorNormal);
        return;
    }
    f->text.insert(std::size_t(p - 1), 1, c);
    CursorTo(f, p);
    Print("%s", From(f, p));
    f->position = int16_t(p + 1);
    CursorTo(f, f->position);
}

// Removes the character at position at, redraws from the cursor and erases the old last cell.
// Backspace redraws in the default attribute, Del keeps the cells' own.
void RemoveAndRedraw(EditField* f, int at, bool keepAttributes) {
    f->text.erase(std::size_t(at - 1), 1);
    CursorTo(f, f->position);
    if (keepAttributes) {
        Print("%s", From(f, f->position));
    } else {
        PutText(From(f, f->position));
    }
    CursorTo(f, Length(f) + 1);
    PutChar(' ');
    CursorTo(f, f->position);
}

}  // namespace

EditField* EditFieldCreate(const char* initial, int width, int row, int column, uint8_t attribute) {
    if (width < 1) width = 1;
    EditField* f = ToolkitNew<EditField>("EFIELD", 35);
    ToolkitReserve(f->text, std::size_t(width), "EFIELD", 38);
    std::size_t len = strnlen(initial ? initial : "", std::size_t(width));
    f->text.assign(initial ? initial : "", len);
    f->width = int16_t(width);
    f->position = int16_t(len + 1);
    f->row = int16_t(row);
    f->column = int16_t(column);

    std::string line(f->text);
    line.resize(std::size_t(width), ' ');
    const char* lines[] = {line.c_str(), nullptr};
    f->block.reset(TextBlockCreate(row, column, attribute, lines));
    TextBlockShow(f->block.get());
    SetCursorShape(int(len) < width ? CursorSolid : CursorNormal);
    CursorTo(f, f->position);
    return f;
}

const char* EditFieldKey(EditField* f, KeyWord key) {
    uint8_t ch = KeyChar(key);
    if (ch >= 0x20) {
        TypeCharacter(f, char(ch));
        return f->text.c_str();
    }
    int len = Length(f);
    int p = f->position;
    switch (KeyScan(key)) {
        case ScanBackspace:
            if (p == 1) {
                Beep();
                break;
            }
            f->position = int16_t(p - 1);
            if (f->position <= f->width) SetCursorShape(CursorSolid);
            RemoveAndRedraw(f, p - 1, false);
            break;
        case ScanLeft:
            if (p == 1) {
                Beep();
                break;
            }
            f->position = int16_t(p - 1);
            CursorTo(f, f->position);
            SetCursorShape(CursorSolid);
            break;
        case ScanRight:
            if (p > len || p == f->width) {
                Beep();
                break;
            }
            f->position = int16_t(p + 1);
            CursorTo(f, f->position);
            break;
        case ScanDel:
            if (len == 0 || p > len || p > f->width) {
                Beep();
                break;
            }
            RemoveAndRedraw(f, p, true);
            SetCursorShape(CursorSolid);
            break;
        default:
            Beep();
    }
    return f->text.c_str();
}

void EditFieldFree(EditField* f) {
    if (!f) return;
    TextBlockHide(f->block.get());
    delete f;
    SetCursorShape(CursorHidden);
}

int LineEdit(char* text, int width) {
    if (width < 1) width = 1;
    int x = WhereX(), y = WhereY();
    int result = 0;
    {
        CommandBarDisplay bar(DisplayBar::LineEditor);
        EditFieldPtr field(EditFieldCreate(text, width, y, x, 0x07));
        while (result == 0) {
            KeyWord key = bar.ReadKeyOrLabel();
            switch (KeyScan(key)) {
                case ScanEsc:
                case ScanF9:
                    result = EditCancelled;
                    break;
                case ScanTab:
                    result = (ShiftState() & ShiftEither) ? EditBack : EditAccepted;
                    break;
                case ScanEnter:
                    result = EditAccepted;
                    break;
                case ScanF10:
                    result = EditF10;
                    break;
                case ScanF1:
                    HelpLineEditor();
                    break;
                case ScanUp:
                case ScanDown:
                    Beep();
                    break;
                default:
                    EditFieldKey(field.get(), key);
            }
        }
        std::memcpy(text, field->text.c_str(), field->text.size() + 1);
        field.reset();
        GotoXY(x, y);
        SetCursorShape(CursorHidden);
    }
    std::string shown = result == EditCancelled ? std::string() : std::string(text);
    shown.resize(std::size_t(width), ' ');
    GotoXY(x, y);
    PutText(shown.c_str());
    GotoXY(x, y);
    return result;
}

int FieldEditStart(char* work, const char* current, int width, KeyWord key) {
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
                return EditCancelled;
            }
    }
    if (width < 1) width = 1;
    if (int(start.size()) > width) start.resize(std::size_t(width));
    std::memcpy(work, start.c_str(), start.size() + 1);
    return LineEdit(work, width);
}

bool IsBlank(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (!std::strchr(" \t\r\n\v\f", *p)) return false;
    }
    return true;
}

void CloseTypeAheadBox(bool& open, TextBlock*& block, EditField*& field) {
    if (!open) return;
    open = false;
    EditFieldFree(field);
    field = nullptr;
    TextBlockHide(block);
    TextBlockFree(block);
    block = nullptr;
}
