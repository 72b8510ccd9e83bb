// The prompt box: timed messages and one-line questions.
#pragma once
#include <string>
#include <vector>

// What a question got: nothing (it was cancelled, or the answer left empty), or an answer.
class PromptAnswer {
  public:
    static constexpr PromptAnswer None() { return PromptAnswer(0); }
    static constexpr PromptAnswer Of(int length) { return PromptAnswer(length); }
    constexpr bool Given() const { return length_ > 0; }
    // The accepted answer's length; 0 for None.
    constexpr int Length() const { return length_; }
    friend constexpr bool operator==(const PromptAnswer&, const PromptAnswer&) = default;

  private:
    constexpr explicit PromptAnswer(int length) : length_(length > 0 ? length : 0) {}
    int length_;
};

// n <= 0: shows message for the prompt delay, answers None. n > 0: asks, answer holds the default
// (room for n + 1) and then what was accepted.
PromptAnswer PromptBox(const char* message, char* answer, int n);
// Message mode.
void ShowMessage(const char* message);
// Shows text followed by a file's name; when the two do not fit in the box, the name follows
// in a message of its own.
void ShowNamedMessage(const std::string& text, const std::string& name);
// The same, with the last message kept up until a key is pressed.
void ShowNamedMessageUntilKey(const std::string& text, const std::string& name);
// One box of several lines (text, then a file's name on its own line when the two do not fit
// on one, then advice), up until a key is pressed: a start that cannot go on says it all at once.
void ShowNamedAdviceUntilKey(const std::string& text, const std::string& name,
                             const std::string& advice);
// A message of several lines in one box, up for the prompt delay; a line too long for the box
// keeps its end, which tells the most.
void ShowLinesMessage(const std::vector<std::string>& lines);
// Seconds a message stays up: Display/PromptDelay once the configuration is read, else 3.
int PromptDelay();
