// Forms (module FORM) and the choice highlighting shared with menus.
#pragma once
#include <cstdint>

#include "platform/backend.h"
#include "platform/keys.h"
#include "ui/cmdbar.h"

struct TextBlock;

// Everything a form runs (its fields' handlers and its bar's) receives the running form as the
// context; FormContext gives the object the form works for, FormCurrentField its current field.
using FieldInputHandler = int16_t (*)(void* form, KeyWord key);
using FieldDisplayHandler = void (*)(void* form);

enum FieldCode : int16_t { FieldNext = 200, FieldPrev = 201, FieldStay = 202, FieldDone = 203 };

// The code a form's bar handler returns to close the form; FormRun gives it back when the form
// closed itself.
enum FormCode : int16_t { FormClosed = -1 };

struct FormField {
    uint16_t line;            // line of the block, 0 = first
    uint16_t first;           // first character position, 1 = the block's first column
    uint16_t last;            // last position, inclusive
    FieldInputHandler input;  // null: a button that closes the form
    FieldDisplayHandler display;
    uint8_t altKey;  // scan code of the Alt letter, 0 for none
};

struct Form {
    TextBlock* block;
    uint8_t attribute;
    int16_t count;
    FormField* fields;  // the form's own copy of the table
    int16_t current;
    void* context;  // the object the form works for, as given to FormRun
};

// Runs a form for the context (a dialog's working copies, say); returns FormClosed when it
// closed itself, else the code of the bar handler that ended it.
int FormRun(int row, int column, uint8_t attribute, const char* const* lines, int count,
            const FormField* fields, const CommandBarEntry* barTable, void* context);
// A bar handler that closes the form (a Cancel).
int16_t FormCancel(void* form);
// The other-key handler of a running form's bar: moves between fields or feeds the current one.
int16_t FormKey(void* form, KeyWord key);
// Index of the field now current in the form a handler received; -1 when none.
int FormCurrentField(const void* form);

// The object a form works for, from the form a handler received.
template <class T>
T& FormContext(void* form) {
    return *static_cast<T*>(static_cast<Form*>(form)->context);
}

// Where the block of a form or menu stands, and the attribute of its entries when not highlighted.
struct ChoiceOwner {
    int row;
    int column;
    uint8_t attribute;
};
// Paints 0x70 over the entry's cells (attribute bytes only) and puts the cursor on its first cell.
void ChoiceHighlight(const ChoiceOwner& owner, int line, int first, int last);
// Paints the owner's attribute back over the entry's cells; the cursor stays.
void ChoiceUnhighlight(const ChoiceOwner& owner, int line, int first, int last);

template <class Entry>
void ChoiceHighlight(const ChoiceOwner& owner, const Entry& e) {
    ChoiceHighlight(owner, e.line, e.first, e.last);
}
template <class Entry>
void ChoiceUnhighlight(const ChoiceOwner& owner, const Entry& e) {
    ChoiceUnhighlight(owner, e.line, e.first, e.last);
}

// The entry whose cells (as highlighted) hold the cell of a press of the left button; -1 when
// none does.
template <class Entry>
int ChoiceAt(const ChoiceOwner& owner, int count, const Entry* table, const MouseEvent& m) {
    if (m.action != MouseAction::Press || m.button != MouseLeft) return -1;
    for (int i = 0; i < count; ++i) {
        const Entry& e = table[i];
        if (m.y == owner.row + e.line && m.x >= owner.column + e.first - 1 &&
            m.x <= owner.column + e.last - 1) {
            return i;
        }
    }
    return -1;
}

// The next entry after start (wrapping, never start itself) whose Alt key is the key's scan code;
// -1 when there is none.
template <class Entry>
int ChoiceFindAlt(int count, const Entry* table, KeyWord key, int start) {
    if (count <= 0) return -1;
    int scan = key >> 8;
    if (start < 0 || start >= count) start = count - 1;
    for (int k = 1; k < count; ++k) {
        int i = (start + k) % count;
        if (table[i].altKey == scan) return i;
    }
    return -1;
}
