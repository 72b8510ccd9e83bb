#include "ui/form.h"

#include "platform/console.h"
#include "platform/heap.h"
#include "ui/textblock.h"

namespace {

constexpr uint8_t kHighlight = 0x70;
constexpr int kFormBarRow = 18;
constexpr uint8_t kFormBarAttribute = 0x70;

// Attribute writes one cell at a time; mode 1 at column c + 1 reaches the cell at c.
void Paint(const ChoiceOwner& owner, int line, int first, int last, uint8_t attribute) {
    for (int c = owner.column + first; c <= owner.column + last; ++c) {
        ScreenWrite(owner.row + line, c, &attribute, 1, 1);
    }
}

ChoiceOwner OwnerOf(const Form* form) {
    return ChoiceOwner{form->block->row, form->block->column, form->attribute};
}

void FormFree(Form* form) {
    if (!form) return;
    TextBlockFree(form->block);
    ToolkitRelease(form->fields);
    delete form;
}

// Keeps the form on screen while it runs; hides and frees it on every way out.
class RunningForm {
  public:
    explicit RunningForm(Form* form) : form_(form) { TextBlockShow(form_->block); }
    ~RunningForm() {
        TextBlockHide(form_->block);
        FormFree(form_);
    }
    RunningForm(const RunningForm&) = delete;
    RunningForm& operator=(const RunningForm&) = delete;

  private:
    Form* form_;
};

}  // namespace

void ChoiceHighlight(const ChoiceOwner& owner, int line, int first, int last) {
    Paint(owner, line, first, last, kHighlight);
    GotoXY(owner.column + first - 1, owner.row + line);
}

void ChoiceUnhighlight(const ChoiceOwner& owner, int line, int first, int last) {
    Paint(owner, line, first, last, owner.attribute);
}

int FormRun(int row, int column, uint8_t attribute, const char* const* lines, int count,
            const FormField* fields, const CommandBarEntry* barTable, void* context) {
    Form* form = ToolkitNew<Form>("FORM", 144);
    // Without its own copy of the table the form cannot run: the same report as the form itself.
    form->fields = static_cast<FormField*>(
        ToolkitAllocate(sizeof(FormField) * std::size_t(count > 0 ? count : 1), "FORM", 144));
    for (int i = 0; i < count; ++i) form->fields[i] = fields[i];
    form->block = TextBlockCreate(row, column, attribute, lines);
    form->attribute = attribute;
    form->count = int16_t(count);
    form->current = 0;
    form->context = context;
    if (!form->block) {  // no lines: nothing to show or run
        FormFree(form);
        return FormClosed;
    }

    RunningForm running(form);
    ChoiceOwner owner = OwnerOf(form);
    for (int i = 0; i < count; ++i) {
        if (!form->fields[i].display) continue;
        ChoiceHighlight(owner, form->fields[i]);
        form->fields[i].display(form);
        ChoiceUnhighlight(owner, form->fields[i]);
    }
    if (count > 0) ChoiceHighlight(owner, form->fields[0]);

    CommandBarPtr bar(CommandBarCreate(barTable, kFormBarRow, kFormBarAttribute, FormKey));
    return CommandBarRun(bar.get(), form);
}

int16_t FormCancel(void*) {
    return FormClosed;
}

int16_t FormKey(void* running, KeyWord key) {
    Form* form = static_cast<Form*>(running);
    if (!form || form->count <= 0) {
        if (KeyScan(key) == ScanEsc) return FormClosed;
        Beep();
        return BarKeepRunning;
    }
    ChoiceOwner owner = OwnerOf(form);
    int n = form->count;
    int c = form->current;
    auto next = [n](int i) { return i + 1 == n ? 0 : i + 1; };
    auto previous = [n](int i) { return i == 0 ? n - 1 : i - 1; };
    bool shift = (ShiftState() & ShiftEither) != 0;
    bool alt = (ShiftState() & ShiftAlt) != 0;
    int16_t result = BarKeepRunning;

    switch (KeyScan(key)) {
        case ScanEsc:
            ChoiceUnhighlight(owner, form->fields[c]);
            result = FormClosed;
            break;
        case ScanTab:
            ChoiceUnhighlight(owner, form->fields[c]);
            c = shift ? previous(c) : next(c);
            break;
        case ScanUp:
            ChoiceUnhighlight(owner, form->fields[c]);
            c = previous(c);
            break;
        case ScanDown:
            ChoiceUnhighlight(owner, form->fields[c]);
            c = next(c);
            break;
        case KeyScan(kMouseKey): {
            // A click on a field makes it current, as its Alt letter; elsewhere it does nothing.
            int j = ChoiceAt(owner, n, form->fields, LastMouse());
            if (j >= 0) {
                ChoiceUnhighlight(owner, form->fields[c]);
                c = j;
            }
            break;
        }
        default:
            if (alt) {
                int j = ChoiceFindAlt(n, form->fields, key, c);
                if (j >= 0) {
                    ChoiceUnhighlight(owner, form->fields[c]);
                    c = j;
                } else {
                    Beep();
                }
                break;
            }
            ChoiceUnhighlight(owner, form->fields[c]);
            if (!form->fields[c].input) {
                result = FormClosed;
                break;
            }
            switch (form->fields[c].input(form, key)) {
                case FieldNext:
                    c = next(c);
                    break;
                case FieldPrev:
                    c = previous(c);
                    break;
                case FieldDone:
                    result = FormClosed;
                    break;
                default:
                    break;
            }
    }
    form->current = int16_t(c);
    ChoiceHighlight(owner, form->fields[c]);
    return result;
}

int FormCurrentField(const void* form) {
    return form ? static_cast<const Form*>(form)->current : -1;
}
