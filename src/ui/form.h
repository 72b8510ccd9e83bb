// Forms (module FORM) and the choice highlighting shared with menus.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/heap.h"
#include "platform/keys.h"
#include "ui/cmdbar.h"
#include "ui/results.h"
#include "ui/textblock.h"

// Where an entry of a form or menu stands (line, first and last position) and its Alt letter.
struct ChoicePlace {
    uint16_t line;
    uint16_t first;
    uint16_t last;
    uint8_t altKey;  // scan code of the Alt letter, 0 for none
};

template <class T>
class Form;

// A field of a form working for a T: where it stands, what a key on it does and how its value is
// shown. Both handlers receive the running form (its context and current field).
template <class T>
struct FormField {
    uint16_t line;   // line of the block, 0 = first
    uint16_t first;  // first character position, 1 = the block's first column
    uint16_t last;   // last position, inclusive
    FieldResult (*input)(Form<T>&, KeyWord);  // null: a button that closes the form
    void (*display)(Form<T>&);
    uint8_t altKey;  // scan code of the Alt letter, 0 for none
};

// Where a form's tables get their room; the form itself is held by value.
constexpr HeapSite kFormSite{"FORM", 144};

// What every form does, whatever it works for: its block on screen, the highlight, moving
// between fields and handing keys to the current one.
class FormBase {
  public:
    virtual ~FormBase() = default;
    FormBase(const FormBase&) = delete;
    FormBase& operator=(const FormBase&) = delete;
    // The field a handler works on: the current one, or the one being drawn.
    int CurrentField() const { return current_; }
    // The other-key handler of the form's bar: moves between fields or feeds the current one.
    BarResult Key(KeyWord key);
    // Shows the form, draws every value, runs the bar and hides the form again.
    FormResult Run(int row, int column, uint8_t attribute, const char* const* lines,
                   CommandBar& bar);

  protected:
    using Place = ChoicePlace;
    // Room for count fields.
    explicit FormBase(int count) { ToolkitReserve(places_, std::size_t(count), kFormSite); }
    std::vector<Place> places_;

  private:
    virtual bool HasInput(int field) const = 0;
    virtual FieldResult Input(int field, KeyWord key) = 0;
    virtual void Display(int field) = 0;

    std::unique_ptr<TextBlock> block_;
    uint8_t attribute_ = 0;
    int current_ = 0;
    bool closedItself_ = false;
};

// A form working for a T (a dialog's working copies, say).
template <class T>
class Form final : public FormBase {
  public:
    Form(const FormField<T>* fields, int count, T& work) : FormBase(count), context(work) {
        ToolkitReserve(fields_, std::size_t(count), kFormSite);
        for (int i = 0; i < count; ++i) {
            const FormField<T>& f = fields[i];
            fields_.push_back(f);
            places_.push_back(Place{f.line, f.first, f.last, f.altKey});
        }
    }
    // The object the form works for.
    T& context;

  private:
    bool HasInput(int field) const override { return fields_[std::size_t(field)].input; }
    FieldResult Input(int field, KeyWord key) override {
        return fields_[std::size_t(field)].input(*this, key);
    }
    void Display(int field) override {
        if (auto show = fields_[std::size_t(field)].display) show(*this);
    }
    std::vector<FormField<T>> fields_;
};

// The other-key handler every form's bar runs with.
template <class T>
BarResult FormKey(Form<T>& form, KeyWord key) {
    return form.Key(key);
}

// A bar command that closes the form (a Cancel).
template <class T>
BarResult FormCancel(Form<T>&) {
    return BarResult::Close();
}

// Runs a form for the context: Closed when it closed itself, ByCommand when a command of its
// bar closed it.
template <class T>
FormResult FormRun(int row, int column, uint8_t attribute, const char* const* lines, int count,
                   const FormField<T>* fields, const BarCommand<Form<T>>* barTable, T& context) {
    Form<T> form(fields, count, context);
    auto bar =
        ToolkitMake<CommandBarFor<Form<T>>>(kCommandBarSite, barTable, 18, 0x70, FormKey<T>, form);
    return form.Run(row, column, attribute, lines, *bar);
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
