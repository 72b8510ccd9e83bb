// The whole program in-process on the scripted backend, for the benchmarks.
#pragma once
#include <string>
#include <vector>

#include "core/state.h"
#include "ideal_writer.h"
#include "platform/scripted_backend.h"

// Keeps the image shown at every key read, so the screen after each key is known.
class RecordingBackend : public ScriptedBackend {
  public:
    void Present(const uint8_t* image, int x, int y, int shape) override;
    KeyEvent NextKey() override;

    bool record = true;
    Frame shown;
    std::vector<Frame> atKeyRead;
};

// A temporary directory holding a symbolic link "orvik" to the program, its configuration with
// PromptDelay=0 and an inventory of 250 items; removed with the object.
class BenchDir {
  public:
    explicit BenchDir(const std::string& program = "/bin/true");
    ~BenchDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Puts the 250-item inventory back as it was made.
    void RestoreInventory() const;

  private:
    std::string path_;
    std::string image_;
};

// Fills the tables with 250 items (two of every three on the shopping list) and writes them to
// path.
bool MakeInventoryFile(const std::string& path);

// Runs the program in dir (its working directory for the run) until the keys run out.
// The state the in-process benchmarks run the program on.
extern AppState state;

void RunProgramWithKeys(const BenchDir& dir, ScriptedBackend& backend, const std::string& keys);
