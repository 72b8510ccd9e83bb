// In-process figures: load and save of 250 items against plain file I/O, keys per second through
// the whole program, and the ideal writer's bytes for a list of key steps.
//
//   orvik_bench [benchmark options]          the Google Benchmark figures
//   orvik_bench ideal "name=keys;name=keys"  ideal bytes after each step (16 and 8 colours)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bench_program.h"
#include "core/records.h"
#include "core/state.h"
#include "dialogs/save_question.h"
#include "platform/console.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/inventory_file.h"

namespace {

constexpr long kImageBytes =
    kHeaderBytes + long(kMaxItems) * kItemBytes + kStoreCount * kStoreNameBytes;

// The real system calls, with the flushes to disk left out.
class NoSyncFileOps : public FileOps {
  public:
    int Fsync(int) override { return 0; }
};

// The state of a freshly loaded 250-item inventory, with the console on a scripted backend.
class LoadedProgram {
  public:
    LoadedProgram() {
        state = AppState{};
        ConsoleReset();
        ConsoleAttach(&backend_);
        if (!getcwd(cwd_, sizeof cwd_)) cwd_[0] = '\0';
        if (chdir(dir.path().c_str()) != 0) std::perror("chdir");
    }
    ~LoadedProgram() {
        if (cwd_[0] && chdir(cwd_) != 0) std::perror("chdir");
        ConsoleAttach(nullptr);
        state.session.config = {};
    }
    // Each load writes over what the one before filled in, as the program's only load fills its
    // zeroed state: clearing and copying the whole state (about 57 KiB) is no part of a load and
    // cost as much as the load's own decoding. Only the configuration's entries are freed.
    FileLoad Load() {
        state.session.config = {};
        return LoadInventory(state, dir.File("orvik"));
    }

    BenchDir dir;

  private:
    ScriptedBackend backend_;
    char cwd_[4096];
};

void BM_OrvikLoad(benchmark::State& s) {
    LoadedProgram program;
    for (auto _ : s) {
        if (program.Load() != FileLoad::Done) s.SkipWithError("load failed");
    }
}
BENCHMARK(BM_OrvikLoad);

// A run's first load, when the program was named by a path: where the program is with its links
// resolved is found then, and kept for the run.
void BM_OrvikLoadFirst(benchmark::State& s) {
    LoadedProgram program;
    for (auto _ : s) {
        state.session.resolvedFrom.clear();
        if (program.Load() != FileLoad::Done) s.SkipWithError("load failed");
    }
}
BENCHMARK(BM_OrvikLoadFirst);

void BM_RawRead(benchmark::State& s) {
    BenchDir dir;
    std::string path = dir.File("SHOPLIST.ORV");
    static uint8_t header[kHeaderBytes], records[kMaxItems][kItemBytes],
        names[kStoreCount][kStoreNameBytes];
    for (auto _ : s) {
        FILE* f = std::fopen(path.c_str(), "rb");
        bool ok = f && std::fread(header, sizeof header, 1, f) == 1;
        for (int i = 0; ok && i < kMaxItems; ++i)
            ok = std::fread(records[i], kItemBytes, 1, f) == 1;
        ok = ok && std::fread(names, sizeof names, 1, f) == 1;
        if (f) std::fclose(f);
        if (!ok) s.SkipWithError("read failed");
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_RawRead);

void BM_OrvikSave(benchmark::State& s) {
    bool sync = s.range(0);
    LoadedProgram program;
    if (program.Load() != FileLoad::Done) s.SkipWithError("load failed");
    NoSyncFileOps noSync;
    if (!sync) SetFileOps(&noSync);
    for (auto _ : s) {
        if (SaveInventory(state) != FileSave::Saved) s.SkipWithError("save failed");
    }
    SetFileOps(nullptr);
}
BENCHMARK(BM_OrvikSave)->Arg(0)->Arg(1)->ArgName("fsync");

void BM_RawWrite(benchmark::State& s) {
    bool sync = s.range(0);
    BenchDir dir;
    std::string path = dir.File("SHOPLIST.ORV"), temporary = path + ".tmp";
    std::vector<uint8_t> image(kImageBytes);
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in || std::fread(image.data(), image.size(), 1, in) != 1) s.SkipWithError("read failed");
    if (in) std::fclose(in);
    for (auto _ : s) {
        FILE* f = std::fopen(temporary.c_str(), "wb");
        bool ok = f && std::fwrite(image.data(), kHeaderBytes, 1, f) == 1;
        for (int i = 0; ok && i < kMaxItems; ++i) {
            ok = std::fwrite(image.data() + kHeaderBytes + i * kItemBytes, kItemBytes, 1, f) == 1;
        }
        ok = ok && std::fwrite(image.data() + kImageBytes - 80, 80, 1, f) == 1;
        ok = ok && std::fflush(f) == 0;
        if (sync && ok) ok = fsync(fileno(f)) == 0;
        if (f) ok = std::fclose(f) == 0 && ok;
        ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
        if (!ok) s.SkipWithError("write failed");
    }
}
BENCHMARK(BM_RawWrite)->Arg(0)->Arg(1)->ArgName("fsync");

// The recovery copy of 250 items with a store's purchases waiting, as a Done writes it before
// its screen is shown: the write alone (the copy is flushed later, in a pause of the keys).
void BM_RecoveryCopy(benchmark::State& s) {
    LoadedProgram program;
    if (program.Load() != FileLoad::Done) s.SkipWithError("load failed");
    state.session.unsavedChanges = 1;
    PurchaseRecord bought;
    bought.date = {2026, 12, 14};
    bought.store = 1;
    bought.storeName = "Fresh Mart";
    bought.item = "Milk, 2 %";
    bought.quantity = 2;
    bought.unitPrice = 3.29f;
    bought.tax = 0.39f;
    bought.total = 6.97f;
    state.session.pendingHistory.assign(12, bought);
    std::string written;
    for (auto _ : s) {
        if (WriteRecoveryCopy(state.session, state.inv, written) != ImageWrite::Ok) {
            s.SkipWithError("write failed");
        }
    }
    RemoveRecoveryCopy(state.session);
}
BENCHMARK(BM_RecoveryCopy);

// Flushes to disk between a key and the screen it changes, over a shop walk with a Done in each
// round: reported as a counter (the goal is none), never timed.
class CountedFlushes : public FileOps {
  public:
    int Fsync(int fd) override {
        ++sinceKey;
        return FileOps::Fsync(fd);
    }
    long sinceKey = 0;
};
class FlushWatch : public ScriptedBackend {
  public:
    explicit FlushWatch(CountedFlushes& ops) : ops_(ops) {}
    void Present(const uint8_t* image, int x, int y, int shape) override {
        if (ops_.sinceKey > worst) worst = ops_.sinceKey;
        ScriptedBackend::Present(image, x, y, shape);
    }
    KeyEvent NextKey() override {
        ops_.sinceKey = 0;
        return ScriptedBackend::NextKey();
    }
    long worst = 0;

  private:
    CountedFlushes& ops_;
};

void BM_FlushesBeforeTheScreen(benchmark::State& s) {
    BenchDir dir;
    std::string script;
    for (int i = 0; i < 20; ++i) script += "F9 Space Down Space \"=\" F8 Idle F9 Down \"=\" Idle ";
    long worst = 0;
    for (auto _ : s) {
        s.PauseTiming();
        dir.RestoreInventory();
        CountedFlushes ops;
        FlushWatch backend(ops);
        SetFileOps(&ops);
        s.ResumeTiming();
        RunProgramWithKeys(dir, backend, script);
        SetFileOps(nullptr);
        if (backend.worst > worst) worst = backend.worst;
    }
    s.counters["flushes"] = double(worst);
}
BENCHMARK(BM_FlushesBeforeTheScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// A long walk over both screens: moving, listing, quantities, type-ahead, help, the menu, the
// shop screen with buying and unbuying.
std::string MixedScript() {
    const char* round =
        "Down Down Down \"==-\" Space \"2\" Enter Up PgDn PgUp F1 Esc End Home \"m\" Esc Tab S-Tab "
        "Right Left F10 Esc F9 Down Down Space Space Up Enter \"=-\" F1 Esc Home End F9 ";
    std::string script;
    for (int i = 0; i < 40; ++i) script += round;
    return script;
}

void BM_KeysThroughProgram(benchmark::State& s) {
    BenchDir dir;
    std::string script = MixedScript();
    std::vector<KeyEvent> keys;
    ParseKeyScript(script, keys, nullptr);
    for (auto _ : s) {
        s.PauseTiming();
        dir.RestoreInventory();
        ScriptedBackend backend;
        s.ResumeTiming();
        RunProgramWithKeys(dir, backend, script);
        if (backend.keysLeft() != 0) s.SkipWithError("program ended early");
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * int64_t(keys.size()));
}
BENCHMARK(BM_KeysThroughProgram)->Unit(benchmark::kMillisecond);

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        size_t end = text.find(sep, pos);
        out.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) return out;
        pos = end + 1;
    }
}

// Prints "name ideal16 ideal8" for every step; the first step's screen is drawn from nothing.
int Ideal(const std::string& steps) {
    std::vector<std::pair<std::string, size_t>> marks;  // step name, keys read before its screen
    std::string script;
    size_t count = 0;
    for (const std::string& step : Split(steps, ';')) {
        size_t eq = step.find('=');
        std::string name = step.substr(0, eq),
                    keys = eq == std::string::npos ? "" : step.substr(eq + 1);
        std::vector<KeyEvent> parsed;
        std::string error;
        if (!ParseKeyScript(keys, parsed, &error)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            return 2;
        }
        count += parsed.size();
        script += keys + " ";
        marks.push_back({name, count});
    }
    BenchDir dir;
    RecordingBackend backend;
    RunProgramWithKeys(dir, backend, script);
    TerminalState term16, term8;
    const Frame* before = nullptr;
    for (const auto& [name, keys] : marks) {
        if (keys >= backend.atKeyRead.size()) {
            std::fprintf(stderr, "%s: the program ended before this step\n", name.c_str());
            return 1;
        }
        const Frame& after = backend.atKeyRead[keys];
        long b16 = IdealBytes(before, after, ColourMode::Sixteen, term16);
        long b8 = IdealBytes(before, after, ColourMode::Eight, term8);
        std::printf("%s %ld %ld\n", name.c_str(), b16, b8);
        before = &after;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "ideal") == 0) return Ideal(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "make-inventory") == 0) {
        return MakeInventoryFile(argv[2]) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
