// Test harness: the whole program or one widget on the scripted backend, in a fresh directory.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/state.h"
#include "platform/scripted_backend.h"
#include "support/program_reset.h"
#include "support/screen_cells.h"
#include "ui/list_attributes.h"

// A fresh temporary directory that is the working directory while it lives.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

  private:
    std::string path_;
    std::string oldCwd_;
};

// A test's own state, and the console taken over on a scripted backend for the test's life.
class ConsoleTest : public ::testing::Test {
  protected:
    // Queues keys (DESIGN key-script words); fails the test on a bad word.
    void Keys(const std::string& script);
    // Runs fn until it returns or the script runs out; true when it returned.
    template <class F>
    bool RunUntilScriptEnds(F fn) {
        try {
            fn();
            return true;
        } catch (const ScriptEnded&) {
            return false;
        }
    }

    // Characters of a row as stored (code page 437), 80 of them, or a slice.
    std::string Row(int row) const;
    std::string Text(int row, int col, int count) const;
    // A row with trailing blanks removed.
    std::string Trimmed(int row) const;
    uint8_t Char(int row, int col) const;
    uint8_t Attr(int row, int col) const;
    // A copy of the whole image, to compare screens before and after.
    std::vector<uint8_t> Snapshot() const;

    ScriptedBackend backend;
    // The test's own state: the model the screens work on.
    AppState state;
    TestConsole console{state, &backend};
    // The screens a test enters or calls directly, over the test's state.
    Screens screens{state};
    InventoryScreen& inventory = screens.inventory;
    ShopScreen& shop = screens.shop;
    // Fresh screens and no configuration read yet, as a new process has; kept after it ends.
    Screens& NewRun() {
        state.session.config = {};
        return lastRun.emplace(state);
    }
    std::optional<Screens> lastRun;
};

// Runs the whole program in a temporary directory with PromptDelay=0 in its configuration.
class ProgramTest : public ConsoleTest {
  protected:
    ProgramTest();

    // Writes the configuration file beside the program (replacing the default one).
    void WriteConfig(const std::string& text);
    // Runs the program with the queued keys. Returns the exit status, or -1000 when the keys
    // ran out before the program ended.
    int Run(const std::string& script = "");
    std::string ProgramPath() const { return dir.File("orvik"); }

    TempDir dir;
};

// Converts a row of code page 437 to UTF-8 for readable failure messages.
std::string Cp437ToUtf8(const std::string& text);
