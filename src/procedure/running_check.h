// The running check of install and uninstall: the installed application, while it runs,
// denies a broadcast query named by the short versioned title. Windows only.
#pragma once

#include <string>

#include "language/language_table.h"
#include "procedure/procedure_ui.h"

enum class RunningCheckResult {
    GoOn,   // nobody denied, or the user chose Ignore
    Abort,  // the user chose Abort: the procedure returns at once
};

// Broadcasts the query; on a denial brings the owner window to the front and asks with
// language_line::kApplicationRunning (filled with the versioned title and a blank) under
// the caption language_line::kUninstallCaption: abort, retry or ignore. Retry
// broadcasts again without registering anew.
RunningCheckResult ConfirmApplicationNotRunning(ProcedureUi& ui, const LanguageTable& language,
                                                const std::wstring& shortVersionedTitle,
                                                const std::wstring& versionedTitle);
