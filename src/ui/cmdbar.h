// The command bar (module CMDBAR): ten function-key buttons on one line.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/backend.h"
#include "platform/heap.h"
#include "platform/keys.h"
#include "ui/results.h"
#include "ui/textblock.h"

// One function key of a bar: its scan code, its label and the command it runs on the object the
// bar works for.
template <class T>
struct BarCommand {
    uint16_t key;   // scan code 0x3B (F1) .. 0x44 (F10)
    char label[7];  // zero-terminated, at most as long as its slot
    BarResult (*run)(T&);
};
// A bar's ten commands as one value, so that a table can be worked out when it is compiled.
template <class T>
using BarTable = std::array<BarCommand<T>, 10>;
// Every key that is not one of the bar's function keys.
template <class T>
using OtherKeyHandler = BarResult (*)(T&, KeyWord);

// The command of an empty slot: does nothing, keeps the bar running.
template <class T>
BarResult Nothing(T&) {
    return BarResult::KeepRunning();
}

// A form's bar: " Help" on F1, "Cancel" on F9 and " OK " on F10, every other slot empty until the
// form gives it a command of its own.
template <class T>
constexpr BarTable<T> FormBar(BarResult (*help)(T&), BarResult (*cancel)(T&), BarResult (*ok)(T&)) {
    BarTable<T> bar{};
    for (int i = 0; i < 10; ++i) {
        bar[std::size_t(i)] = BarCommand<T>{uint16_t(ScanF1 + i), "", Nothing<T>};
    }
    bar[0] = BarCommand<T>{ScanF1, " Help", help};
    bar[8] = BarCommand<T>{ScanF9, "Cancel", cancel};
    bar[9] = BarCommand<T>{ScanF10, " OK ", ok};
    return bar;
}

// The labels of a bar without their commands.
struct BarLabel {
    uint16_t key;
    char label[7];
};
using BarLabels = std::array<BarLabel, 10>;

template <class T>
BarLabels LabelsOf(const BarCommand<T>* table) {
    BarLabels labels{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i].key = table[i].key;
        std::memcpy(labels[i].label, table[i].label, sizeof labels[i].label);
    }
    return labels;
}

// The bar's line (columns 3-64 of its row) and the loop that reads keys for it. A bar of its
// own runs no commands: the toolkit's display-only bars are such.
class CommandBar {
  public:
    CommandBar(const BarLabels& labels, int row, uint8_t attribute);
    virtual ~CommandBar() = default;
    CommandBar(const CommandBar&) = delete;
    CommandBar& operator=(const CommandBar&) = delete;

    // Shows the bar and reads keys: a function key of the table runs its command, any other key
    // goes to the other-key handler; stops at the first answer other than KeepRunning, hides the
    // bar and returns that answer.
    BarResult Run();
    // The function key of the label under a press of the left button; 0 when no label is there.
    KeyWord KeyAt(const MouseEvent& m) const;
    void Show();
    void Hide();
    void Redraw();

  protected:
    virtual BarResult Command(int slot);
    // Whether keys outside the table (mouse events among them) go to OtherKey.
    virtual bool TakesOtherKeys() const;
    // A key outside the table: a bell, unless the bar has a handler for such keys.
    virtual BarResult OtherKey(KeyWord key);

  private:
    KeyWord ReadKey() const;
    BarLabels labels_;
    std::unique_ptr<TextBlock> block_;
    int16_t row_;
};

// A bar whose commands work on a T.
template <class T>
class CommandBarFor final : public CommandBar {
  public:
    CommandBarFor(const BarCommand<T>* table, int row, uint8_t attribute, OtherKeyHandler<T> other,
                  T& context)
        : CommandBar(LabelsOf(table), row, attribute), other_(other), context_(context) {
        for (std::size_t i = 0; i < runs_.size(); ++i) runs_[i] = table[i].run;
    }

  private:
    BarResult Command(int slot) override {
        auto run = runs_[std::size_t(slot)];
        return run ? run(context_) : BarResult::KeepRunning();
    }
    bool TakesOtherKeys() const override { return other_ != nullptr; }
    BarResult OtherKey(KeyWord key) override {
        return other_ ? other_(context_, key) : CommandBar::OtherKey(key);
    }

    std::array<BarResult (*)(T&), 10> runs_{};
    OtherKeyHandler<T> other_;
    T& context_;
};

// Where bars are made (ToolkitMake).
constexpr HeapSite kCommandBarSite{"CMDBAR", 46};

// Names the running bar for its lifetime, so that the screen's menu bar can hide and redraw it.
class RunningBar {
  public:
    RunningBar(CommandBar*& running, CommandBar* bar) : running_(running) { running_ = bar; }
    ~RunningBar() { running_ = nullptr; }
    RunningBar(const RunningBar&) = delete;
    RunningBar& operator=(const RunningBar&) = delete;

  private:
    CommandBar*& running_;
};

// A screen's bar at row 18 in 0x70, run with the context and released; `running` names it while
// it runs.
template <class T>
BarResult CommandBarRunScreen(const BarCommand<T>* table, OtherKeyHandler<T> other,
                              CommandBar*& running, T& context) {
    auto bar = ToolkitMake<CommandBarFor<T>>(kCommandBarSite, table, 18, 0x70, other, context);
    RunningBar named(running, bar.get());
    return bar->Run();
}

// The toolkit's display-only bars, at row 18 in 0x70.
enum class DisplayBar { MenuChoices, TextPopup, LineEditor, PromptQuestion };

// A display-only bar on screen for the lifetime of the guard, then hidden and released.
class CommandBarDisplay {
  public:
    explicit CommandBarDisplay(DisplayBar kind);
    ~CommandBarDisplay() { bar_->Hide(); }
    KeyWord KeyAt(const MouseEvent& m) const { return bar_->KeyAt(m); }
    // The next key; a click on a label is its function key, other mouse events are passed over.
    KeyWord ReadKeyOrLabel() const;
    CommandBarDisplay(const CommandBarDisplay&) = delete;
    CommandBarDisplay& operator=(const CommandBarDisplay&) = delete;

  private:
    std::unique_ptr<CommandBar> bar_;
};
