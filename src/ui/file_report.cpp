/*
 * Turns the inventory file's progress and problem reports into screen output: ProgressBegin makes
 * a meter that Progress moves and ProgressEnd destroys, and each other callback shows one or two
 * messages naming the path involved.
 */
#include "ui/file_report.h"

#include "platform/console.h"
#include "store/config_file.h"
#include "ui/promptbox.h"

void FileReport::ProgressBegin(FileJob job) {
    meter_ =
        ToolkitMake<Meter>(kMeterSite, job == FileJob::Load ? "Loading..." : "Saving...", 9, 6);
}

void FileReport::Progress(float fraction) {
    // A report that comes before ProgressBegin or after ProgressEnd finds no meter and is dropped.
    if (meter_) meter_->Set(fraction);
}

void FileReport::ProgressEnd() {
    meter_.reset();
}

void FileReport::ConfigurationRead(const Session& session) {
    ConsoleSetMessageSeconds(ConfigLookupNumber(session, "Display", "PromptDelay", 3));
}

void FileReport::Message(const char* text) {
    ShowMessage(text);
}

void FileReport::ReadOnly(const char* path) {
    ShowNamedMessage("Read-only: changes cannot be saved to ", path);
}

void FileReport::NotWritable(const char* path, const char* copy) {
    ShowNamedMessage("This file cannot be written (read-only): ", path);
    // Without a copy path, the second message says that nothing was kept.
    if (copy) {
        ShowNamedMessage("Your changes are kept in ", copy);
    } else {
        ShowMessage("Your changes could not be kept anywhere.");
    }
}

void FileReport::HistoryNotWritten(const char* path, const char* reason) {
    ShowNamedMessage("Saved, but the purchase history was not written: ", path);
    ShowMessage(reason);
}

void FileReport::BackupNotKept(const char* backup, const char* reason) {
    ShowNamedMessage("No backup copy of the file as it was: ", backup);
    ShowMessage(reason);
}

void FileReport::ChangedOnDisk(const char* path, const char* copy, bool kept) {
    ShowNamedMessage("Not saved: another program has changed ", path);
    // The copy is named either way; kept only chooses the wording.
    ShowNamedMessage(kept ? "Your changes are kept in " : "Your changes could not be kept in ",
                     copy);
}
