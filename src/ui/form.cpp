/*
 * Draws a form as a text block and moves a highlight between its fields. Run shows the block and
 * lets each field's display handler draw its value with the cursor on that field. It then hands
 * control to the command bar, whose other-key handler calls Key. Key moves the highlight (arrows,
 * Tab, Alt letters, clicks) or passes the key to the current field's input handler. It records in
 * closedItself_ whether the form ended itself, which Run turns into its result.
 */
#include "ui/form.h"

#include "platform/console.h"
#include "ui/textblock.h"

namespace {

constexpr uint8_t kHighlight = 0x70;

// Attribute writes one cell at a time; mode 1 at column c + 1 reaches the cell at c.
void Paint(const ChoiceOwner& owner, int line, int first, int last, uint8_t attribute) {
    // Example: column 10, first 3 and last 5 write at 13..15, so cells 12..14 take the attribute,
    // and ChoiceHighlight's cursor lands on 12.
    for (int c = owner.column + first; c <= owner.column + last; ++c) {
        ScreenWrite(owner.row + line, c, &attribute, 1, 1);
    }
}

}  // namespace

void ChoiceHighlight(const ChoiceOwner& owner, int line, int first, int last) {
    Paint(owner, line, first, last, kHighlight);
    GotoXY(owner.column + first - 1, owner.row + line);
}

void ChoiceUnhighlight(const ChoiceOwner& owner, int line, int first, int last) {
    Paint(owner, line, first, last, owner.attribute);
}

FormResult FormBase::Run(int row, int column, uint8_t attribute, const char* const* lines,
                         CommandBar& bar) {
    block_ = ToolkitMake<TextBlock>(kTextBlockSite, row, column, attribute, lines);
    if (block_->Empty()) return FormResult::Closed;  // no lines: nothing to show or run
    attribute_ = attribute;
    current_ = 0;
    // Reset on each run, so a form that is run again does not report an earlier close.
    closedItself_ = false;

    // Hidden on every way out of the run, an unwinding one too.
    BlockShown shown(*block_);
    ChoiceOwner owner{block_->row(), block_->column(), attribute_};
    int count = int(places_.size());
    // ChoiceHighlight also moves the cursor to the field's first cell, and current_ tells the
    // display handler which field it draws.
    for (int i = 0; i < count; ++i) {
        ChoiceHighlight(owner, places_[std::size_t(i)]);
        current_ = i;
        Display(i);
        ChoiceUnhighlight(owner, places_[std::size_t(i)]);
    }
    current_ = 0;
    if (count > 0) ChoiceHighlight(owner, places_[0]);
    bar.Run();
    // A bar command that closes the form, such as FormCancel, leaves closedItself_ false, which
    // gives ByCommand.
    return closedItself_ ? FormResult::Closed : FormResult::ByCommand;
}

BarResult FormBase::Key(KeyWord key) {
    int n = int(places_.size());
    // With no fields there is nothing to move to: only Esc does anything, and it closes the form.
    if (!block_ || block_->Empty() || n <= 0) {
        if (KeyScan(key) == ScanEsc) {
            closedItself_ = true;
            return BarResult::Close();
        }
        Beep();
        return BarResult::KeepRunning();
    }
    ChoiceOwner owner{block_->row(), block_->column(), attribute_};
    int c = current_;
    auto place = [this](int i) -> const Place& { return places_[std::size_t(i)]; };
    // Both wrap: with n = 3, next(2) is 0 and previous(0) is 2.
    auto next = [n](int i) { return i + 1 == n ? 0 : i + 1; };
    auto previous = [n](int i) { return i == 0 ? n - 1 : i - 1; };
    bool shift = (ShiftState() & ShiftEither) != 0;
    bool alt = (ShiftState() & ShiftAlt) != 0;
    bool close = false;

    switch (KeyScan(key)) {
        case ScanEsc:
            ChoiceUnhighlight(owner, place(c));
            close = true;
            break;
        case ScanTab:
            ChoiceUnhighlight(owner, place(c));
            c = shift ? previous(c) : next(c);
            break;
        case ScanUp:
            ChoiceUnhighlight(owner, place(c));
            c = previous(c);
            break;
        case ScanDown:
            ChoiceUnhighlight(owner, place(c));
            c = next(c);
            break;
        case KeyScan(kMouseKey): {
            // A click on a field makes it current, as its Alt letter; elsewhere it does nothing.
            int j = ChoiceAt(owner, n, places_.data(), LastMouse());
            if (j >= 0) {
                ChoiceUnhighlight(owner, place(c));
                c = j;
            }
            break;
        }
        default:
            if (alt) {
                // The search starts after the current field and never returns it, so pressing the
                // Alt letter of the current field alone beeps.
                int j = ChoiceFindAlt(n, places_.data(), key, c);
                if (j >= 0) {
                    ChoiceUnhighlight(owner, place(c));
                    c = j;
                } else {
                    Beep();
                }
                break;
            }
            ChoiceUnhighlight(owner, place(c));
            // A field without an input handler is a button: any non-Alt key that is not a movement
            // key closes the form.
            if (!HasInput(c)) {
                close = true;
                break;
            }
            current_ = c;  // the handler is told which field it works on
            switch (Input(c, key)) {
                case FieldResult::Next:
                    c = next(c);
                    break;
                case FieldResult::Prev:
                    c = previous(c);
                    break;
                case FieldResult::Done:
                    close = true;
                    break;
                // Any other result leaves the same field current.
                default:
                    break;
            }
    }
    current_ = c;
    ChoiceHighlight(owner, place(c));
    if (!close) return BarResult::KeepRunning();
    closedItself_ = true;
    return BarResult::Close();
}
