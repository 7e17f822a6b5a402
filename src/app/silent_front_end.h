// The unattended front end of the install and uninstall procedures: no window at all.
// Every message becomes a log line and gets the fixed answer of a deployment, chosen
// from its kind: Abort when the application runs (nothing is changed), No to the reader
// offer, acknowledged for the rest. Nothing paces the work. Windows only.
#pragma once

#include "common/log_file.h"
#include "procedure/procedure_ui.h"

class SilentFrontEnd : public ProcedureUi {
public:
    explicit SilentFrontEnd(const LogFile& log) : log_(log) {}

    MessageAnswer ShowMessage(const ProcedureMessage& message) override;
    void SetProgressRange(std::uint16_t) override {}
    void SetProgressPosition(std::uint32_t) override {}
    void PaceDisplay(std::uint32_t) override {}
    void WaitBeforeRetry(std::uint32_t milliseconds) override { Sleep(milliseconds); }
    void SetBusy(bool) override {}
    HWND OwnerWindow() const override { return nullptr; }
    void BeginStep(const std::wstring& what) override { log_.Step(what); }

private:
    const LogFile& log_;
};
