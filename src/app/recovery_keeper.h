// The recovery copy, kept as an editor keeps its swap file: the unsaved changes written over one
// copy after every store's Done (before the screen shows it done) and after any other change once
// the keys have paused, flushed to disk only in the pauses; removed when a save or a quit settles
// them. A run killed outright (kill -9, a power cut) leaves it for the next start to offer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/console.h"

struct AppState;

class RecoveryKeeper final : public IdleWork {
  public:
    // How long the keys must pause before a change other than a Done is written.
    static constexpr int kPauseMs = 2000;

    explicit RecoveryKeeper(AppState& app);
    ~RecoveryKeeper();
    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    void BeforeShowing() override;
    int PauseWanted() override;
    void AfterShowing(bool paused) override;

    // The program ends as the user chose (saved or not): the copy has served.
    void Settled();

  private:
    bool Behind() const;
    void Write();

    AppState& app_;
    uint32_t writtenChanges_;
    size_t writtenPurchases_ = 0;
    // Written and not yet flushed; and whether a copy stands at all.
    std::string unflushed_;
    bool written_ = false;
};
