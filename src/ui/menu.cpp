/*
 * Menus share MenuBase, which holds a text block and the places of its choices and reads keys for
 * them. RunChoices shows the block with the menu bar, draws each choice once through Display, then
 * loops: ReadKey turns mouse presses into keys, arrows and Tab move a wrapping highlight, Enter
 * runs the choice's Action, Alt letters jump to a choice, and other keys go to Key until a result
 * no longer stays open. TextPopup is a MenuBase with no choices, and ShowTextPopup shows its block
 * until a key arrives or the reader returns.
 */
#include "ui/menu.h"

#include "platform/console.h"
#include "ui/cmdbar.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/textblock.h"

namespace {

// A pop-up is a menu without choices: nothing but its block.
class TextPopup final : public MenuBase {
  public:
    using MenuBase::Block;
    TextPopup(int row, int column, uint8_t attribute, const char* const* lines)
        : MenuBase(row, column, attribute, lines, 0) {}

  private:
    // These overrides only fill MenuBase's pure slots; ShowTextPopup shows the block directly and
    // never runs choices.
    bool HasAction(int) const override { return false; }
    MenuResult Action(int) override { return MenuResult::Close(); }
    void Display(int) override {}
    MenuResult Key(int16_t) override { return MenuResult::Close(); }
};

}  // namespace

MenuBase::MenuBase(int row, int column, uint8_t attribute, const char* const* lines, int count)
    : attribute_(attribute) {
    // Reserves room for count places only; Menu's constructor pushes them.
    ToolkitReserve(places_, std::size_t(count), kMenuSite);
    block_ = ToolkitMake<TextBlock>(kTextBlockSite, row, column, attribute, lines);
}

KeyWord MenuBase::ReadKey(const CommandBarDisplay& bar, int& clicked) const {
    clicked = -1;
    const TextBlock& b = *block_;
    for (;;) {
        KeyEvent in = ReadInput();
        if (in.key != kMouseKey) return in.key;
        const MouseEvent& m = in.mouse;
        if (m.action != MouseAction::Press) continue;
        // A press on a bar label returns that label's key before the menu area is tested.
        if (KeyWord key = bar.KeyAt(m)) return key;
        bool inside = m.y >= b.row() && m.y < b.row() + b.lines() && m.x >= b.column() &&
                      m.x < b.column() + b.width() / 2;
        // A press outside the block becomes Esc, which RunChoices treats as close.
        if (!inside) return MakeKey(ScanEsc, 0x1B);
        ChoiceOwner owner{b.row(), b.column(), attribute_};
        // A press inside the block but on no choice leaves clicked at -1, and the loop reads on.
        clicked = ChoiceAt(owner, int(places_.size()), places_.data(), m);
        if (clicked >= 0) return MakeKey(ScanEnter, 0x0D);
    }
}

MenuResult MenuBase::RunChoices() {
    int n = int(places_.size());
    // An empty block or no choices closes at once, without showing anything.
    if (block_->Empty() || n == 0) return MenuResult::Close();
    CommandBarDisplay bar(DisplayBar::MenuChoices);
    BlockShown shown(*block_);
    ChoiceOwner owner{block_->row(), block_->column(), attribute_};
    auto place = [this](int i) -> const Place& { return places_[std::size_t(i)]; };
    for (int i = 0; i < n; ++i) {
        ChoiceHighlight(owner, place(i));
        Display(i);
        ChoiceUnhighlight(owner, place(i));
    }
    // Movement wraps: with n = 3, next(2) is 0 and previous(0) is 2.
    auto next = [n](int i) { return i + 1 == n ? 0 : i + 1; };
    auto previous = [n](int i) { return i == 0 ? n - 1 : i - 1; };

    int c = 0;
    for (;;) {
        ChoiceHighlight(owner, place(c));
        int clicked = -1;
        KeyWord key = ReadKey(bar, clicked);
        ChoiceUnhighlight(owner, place(c));
        // A clicked choice becomes current before its synthetic Enter is handled, so the Action
        // runs on the clicked choice.
        if (clicked >= 0) c = clicked;
        // The scan code is the key's high byte.
        int16_t scan = int16_t(int16_t(key) >> 8);
        MenuResult result = MenuResult::StayOpen();
        switch (scan) {
            case ScanEsc:
            case ScanF9:
                return MenuResult::Close();
            case ScanTab:
                c = (ShiftState() & ShiftEither) ? previous(c) : next(c);
                break;
            case ScanRight:
            case ScanDown:
                c = next(c);
                break;
            case ScanLeft:
            case ScanUp:
                c = previous(c);
                break;
            case ScanEnter:
                result = HasAction(c) ? Action(c) : MenuResult::NoAction();
                break;
            case ScanF1:
                HelpMenuBar();
                break;
            default:
                // With Alt held, the key jumps to the choice whose Alt letter matches it, or
                // beeps; it never reaches Key.
                if (ShiftState() & ShiftAlt) {
                    int j = ChoiceFindAlt(n, places_.data(), key, c);
                    if (j >= 0) {
                        c = j;
                    } else {
                        Beep();
                    }
                } else {
                    result = Key(scan);
                }
        }
        // Only a result that does not stay open leaves the loop.
        if (!result.StaysOpen()) return result;
    }
}

void ShowTextPopup(int row, int column, uint8_t attribute, const char* const* lines,
                   void (*reader)()) {
    TextPopup popup(row, column, attribute, lines);
    // An empty block shows nothing and reads no key.
    if (popup.Block().Empty()) return;
    CommandBarDisplay bar(DisplayBar::TextPopup);
    BlockShown shown(popup.Block());
    if (reader) {
        reader();
    } else {
        ReadKeyOrClick();  // any key or click closes it, and is dropped
    }
}
