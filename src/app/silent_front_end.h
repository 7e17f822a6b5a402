// The unattended front end of the install and uninstall procedures: no window at all.
// Every message becomes a log line and gets the fixed answer of a deployment: Abort at
// the running check (nothing is changed), No to the reader offer, OK to the rest.
// Windows only.
#pragma once

#include "common/log_file.h"
#include "language/language_table.h"
#include "procedure/procedure_ui.h"

class SilentFrontEnd : public ProcedureUi {
public:
    SilentFrontEnd(const LanguageTable& languageTable, const LogFile& log)
        : languageTable_(languageTable), log_(log) {}

    int ShowMessage(const ProcedureMessage& message) override;
    void SetProgressRange(std::uint16_t) override {}
    void SetProgressPosition(std::uint32_t) override {}
    // Only the retries of the file operations wait here: the pacing is left out.
    void Wait(std::uint32_t milliseconds) override { Sleep(milliseconds); }
    void SetBusy(bool) override {}
    HWND OwnerWindow() const override { return nullptr; }
    const std::wstring& LanguageText(std::size_t line) const override {
        return languageTable_.Line(line);
    }
    void BeginStep(const std::wstring& what) override { log_.Step(what); }
    bool ShowsProgress() const override { return false; }

private:
    const LanguageTable& languageTable_;
    const LogFile& log_;
};
