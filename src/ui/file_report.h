// Shows what the inventory file reports while it is read or written: the meter and the messages.
#pragma once
#include <memory>

#include "store/inventory_file.h"
#include "ui/textblock.h"

class FileReport : public FileObserver {
  public:
    void ProgressBegin(FileJob job) override;
    void Progress(float fraction) override;
    void ProgressEnd() override;
    // Messages stay up as long as the configuration's PromptDelay says.
    void ConfigurationRead(const Session& session) override;
    void Message(const char* text) override;
    void ChangedOnDisk(const char* path, const char* copy, bool kept) override;
    void ReadOnly(const char* path) override;
    void NotWritable(const char* path, const char* copy) override;
    void HistoryNotWritten(const char* path, const char* reason) override;
    void BackupNotKept(const char* backup, const char* reason) override;

  private:
    std::unique_ptr<Meter> meter_;
};
