#include "dialogs/save_question.h"

#include "core/state.h"
#include "platform/console.h"
#include "ui/file_report.h"
#include "ui/promptbox.h"
#include "ui/screen_frame.h"

FileSave SaveInventory(AppState& app) {
    FileReport report;
    const FileSave saved = WriteInventory(app.session, app.inv, report);
    // The copy just written has taken the name the marker gave.
    if (app.session.readOnly) DrawReadOnlyMarker(app.session);
    return saved;
}

SaveAnswer SaveChangesQuestion(AppState& app) {
    if (app.session.unsavedChanges != 1) return SaveAnswer::MayEnd;
    char answer[2] = "";
    if (!PromptBox("Do you want to save changes (y/n)? ", answer, 1).Given()) {
        return SaveAnswer::Stay;
    }
    switch (answer[0]) {
        case 'n':
        case 'N':
            return SaveAnswer::MayEnd;
        // A failed save keeps the program running so the user can mend the cause and save again.
        case 'y':
        case 'Y':
            return SaveInventory(app) == FileSave::Saved ? SaveAnswer::MayEnd : SaveAnswer::Stay;
        default:
            Beep();
            ShowMessage("Enter either \"y\" or \"n\" ");
            return SaveAnswer::Stay;
    }
}
