// The entries both screens' menu bars give the whole program, for a screen that holds the run's
// state as `app`.
#pragma once
#include "dialogs/about.h"
#include "dialogs/options.h"
#include "dialogs/save_question.h"
#include "ui/results.h"

template <class Screen>
MenuResult MenuSave(Screen& screen) {
    return SaveInventory(screen.app) == FileSave::Saved ? MenuResult::Close()
                                                        : MenuResult::StayOpen();
}

template <class Screen>
MenuResult MenuQuit(Screen& screen) {
    return SaveChangesQuestion(screen.app) == SaveAnswer::MayEnd
               ? MenuResult::GoTo(ScreenCode::Quit)
               : MenuResult::StayOpen();
}

template <class Screen>
MenuResult MenuOptions(Screen& screen) {
    return OptionsDialog(screen.app, screen);
}

template <class Screen>
MenuResult MenuAbout(Screen& screen) {
    return AboutBox(screen.app);
}
