#include "app/recovery_keeper.h"

#include "core/state.h"
#include "store/inventory_file.h"

RecoveryKeeper::RecoveryKeeper(AppState& app)
    : app_(app), writtenChanges_(app.session.changeCount) {
    SetAsideRecoveryCopy(app.session);
    app.session.keepsRecoveryCopy = true;
    SetIdleWork(this);
}

RecoveryKeeper::~RecoveryKeeper() {
    SetIdleWork(nullptr);
}

bool RecoveryKeeper::Behind() const {
    return app_.session.unsavedChanges == 1 && app_.session.changeCount != writtenChanges_;
}

void RecoveryKeeper::Write() {
    const Session& session = app_.session;
    std::string written;
    if (WriteRecoveryCopy(session, app_.inv, written) == ImageWrite::Ok) {
        unflushed_ = written;
        written_ = true;
    }
    // Not written is not retried at every key: the next change tries again.
    writtenChanges_ = session.changeCount;
    writtenPurchases_ = session.pendingHistory.size();
}

void RecoveryKeeper::BeforeShowing() {
    const Session& session = app_.session;
    // A save put everything in the file (or a read-only file's copy): nothing left to recover.
    if (session.unsavedChanges == 0 && session.pendingHistory.empty()) {
        if (written_) RemoveRecoveryCopy(session);
        written_ = false;
        unflushed_.clear();
        writtenChanges_ = session.changeCount;
        writtenPurchases_ = 0;
        return;
    }
    // A Done booked purchases: kept before the screen says so. Unflushed, a copy written here
    // outlives a killed process, and the pause flushes it against a power cut.
    if (session.pendingHistory.size() != writtenPurchases_) Write();
}

int RecoveryKeeper::PauseWanted() {
    if (Behind()) return kPauseMs;
    return unflushed_.empty() ? -1 : 0;
}

void RecoveryKeeper::AfterShowing(bool paused) {
    if (!paused) return;
    if (Behind()) Write();
    if (!unflushed_.empty()) {
        SyncRecoveryCopy(unflushed_);
        unflushed_.clear();
    }
}

void RecoveryKeeper::Settled() {
    RemoveRecoveryCopy(app_.session);
    written_ = false;
    unflushed_.clear();
}
