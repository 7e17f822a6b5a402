// How a run of the setup ends: the end code of a dialog run, which start-up reads to
// decide whether to run again, and the process's exit code. Portable.
#pragma once

enum class EndCode : int {
    UninstallDone = 0,  // the second uninstall phase completed
    Finished = 1,       // install or uninstall finished or stopped, second copy refused,
                        // setup description unreadable
    Cancel = 2,         // the user cancelled the dialog
    NewLanguage = 4,    // another language was chosen: run a new dialog in it
};

inline constexpr int ToInt(EndCode code) {
    return static_cast<int>(code);
}
