// The edit field and the line editor (module EFIELD).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/keys.h"
#include "ui/textblock.h"

// An edit field: a line of width cells holding text being typed, on screen while it lives.
class EditField {
  public:
    // Shows a field of width cells at (row, column) holding initial (cut to width); cursor visible.
    EditField(const char* initial, int width, int row, int column, uint8_t attribute);
    // Hides the field (restoring the screen) and hides the cursor.
    ~EditField();
    EditField(const EditField&) = delete;
    EditField& operator=(const EditField&) = delete;

    // Applies one key (typing inserts; Backspace, Del, Left, Right edit; anything else beeps);
    // the text after it.
    const char* Key(KeyWord key);
    const std::string& text() const { return text_; }
    // 1 .. width + 1; position p is screen column (column + p - 1).
    int position() const { return position_; }

  private:
    void CursorTo(int p) const;
    const char* From(int p) const;
    void TypeCharacter(char c);
    void RemoveAndRedraw(int at, bool keepAttributes);

    std::string text_;  // at most width characters, its room reserved when the field is made
    int16_t width_ = 0;
    int16_t position_ = 1;
    std::unique_ptr<TextBlock> block_;
    int16_t row_ = 0;
    int16_t column_ = 0;
};

// Where edit fields are made (ToolkitMake).
constexpr HeapSite kEditFieldSite{"EFIELD", 35};

// How a line edit ended, with its documented numbers.
enum class LineEditResult : uint8_t {
    Cancelled = 27,
    Accepted = 28,
    Back = 29,
    F10 = 68,
};

// Edits text (room for width + 1) at the cursor until Enter, Tab, Shift+Tab, F10, Esc or F9.
LineEditResult LineEdit(char* text, int width);
// Starts LineEdit on work (room for width + 1) according to the key pressed on a form field:
// Left/Right keep current, Backspace clears, a printable key replaces; any other key beeps
// (Cancelled).
LineEditResult FieldEditStart(char* work, const char* current, int width, KeyWord key);
bool IsBlank(const char* text);
