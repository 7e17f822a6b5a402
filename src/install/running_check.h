// The running check of install and uninstall: the installed application, while it
// runs, denies a broadcast query named by the short versioned title. Windows only.
#pragma once

#include <windows.h>

#include <string>

#include "language/language_table.h"

enum class RunningCheckResult {
    GoOn,   // nobody denied, or the user chose Ignore
    Abort,  // the user chose Abort: the procedure returns at once
};

// Broadcasts the message; on a denial brings the dialog to the front and asks with
// line 320 (filled with the versioned title and a blank) under caption line 321,
// Abort / Retry / Ignore. Retry broadcasts again without registering anew.
RunningCheckResult ConfirmApplicationNotRunning(HWND dialog,
                                                const std::wstring& shortVersionedTitle,
                                                const std::wstring& versionedTitle,
                                                const LanguageTable& lines);
// The same with the two language lines already fetched: the question (a format with one
// "%s") and the caption.
RunningCheckResult ConfirmApplicationNotRunning(HWND dialog,
                                                const std::wstring& shortVersionedTitle,
                                                const std::wstring& versionedTitle,
                                                const std::wstring& questionFormat,
                                                const std::wstring& caption);
