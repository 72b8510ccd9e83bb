// The inventory file's tests: a fresh directory with the program's configuration beside it,
// a backend that records the messages, and builders of inventory file images.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/startup.h"
#include "core/records.h"
#include "core/state.h"
#include "dialogs/save_question.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/inventory_file.h"
#include "support/harness.h"
#include "support/program_reset.h"
#include "support/recording_backend.h"
#include "support/test_state.h"

// The keys that quit from the inventory screen (they lead to the save-changes question).
#define QUIT_KEYS "F10 \"q\""

class StoreTest : public ::testing::Test {
  protected:
    StoreTest() {
        ResetProgram(&backend);
        dir.Write("orvik.cfg", "[Display]\nPromptDelay=0\n");
    }
    ~StoreTest() override {
        ConsoleAttach(nullptr);
        state.session.config = {};
    }

    void Keys(const std::string& script) { ASSERT_TRUE(backend.AddKeys(script)) << script; }
    // The whole program; its exit status, or -1000 when the keys ran out first.
    int Run(const std::string& script = "") {
        Keys(script);
        state.session.config = {};  // none read yet, as in a new process
        try {
            return RunProgram(lastRun.emplace(state), dir.File("orvik"), &backend);
        } catch (const ScriptEnded&) {
            return -1000;
        }
    }
    FileLoad Load() { return LoadInventory(state, dir.File("orvik")); }
    std::vector<uint8_t> Bytes(const std::string& name) const {
        std::string s = dir.Read(name);
        return std::vector<uint8_t>(s.begin(), s.end());
    }

    TempDir dir;
    RecordingBackend backend;
    // The screens of the last run, fresh for each as a new process has.
    std::optional<Screens> lastRun;
};

// An inventory file image: header fields as given, items and names filled with arbitrary bytes
// (string fields without terminators, bytes after terminators, any float bits).
struct ImageSpec {
    const char* version = "1.00";
    int itemCount = 3;
    int storeCount = 5;
    uint16_t magic1 = kMagic1;
    uint16_t magic2 = kMagic2;
};

inline std::vector<uint8_t> MakeImage(const ImageSpec& shape, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(
        size_t(kHeaderBytes + shape.itemCount * kItemBytes + shape.storeCount * kStoreNameBytes));
    for (auto& b : bytes) b = uint8_t(random());
    InventoryHeader h;
    DecodeHeader(bytes.data(), h);
    h.magic1 = shape.magic1;
    h.magic2 = shape.magic2;
    std::memset(h.version, 0, sizeof h.version);
    std::strncpy(h.version, shape.version, sizeof h.version);
    h.version[30] = 'z';  // a byte after the terminator, carried along
    h.itemCount = uint16_t(shape.itemCount);
    h.storeCount = uint16_t(shape.storeCount);
    h.daysBetweenShoppings = 7;
    h.taxRate = 0.06f;
    EncodeHeader(h, bytes.data());
    return bytes;
}
