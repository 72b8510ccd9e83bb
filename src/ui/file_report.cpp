#include "ui/file_report.h"

#include "ui/promptbox.h"

void FileReport::ProgressBegin(FileJob job) {
    meter_.reset(MeterCreate(job == FileJob::Load ? "Loading..." : "Saving...", 9, 6));
}

void FileReport::Progress(float fraction) {
    if (meter_) MeterSet(meter_.get(), fraction);
}

void FileReport::ProgressEnd() {
    meter_.reset();
}

void FileReport::Message(const char* text) {
    ShowMessage(text);
}
