// The narrow interface through which the install and uninstall procedures reach the
// person in front of the computer: messages and their answers, the progress bar, the
// pauses that pace the work, the owner window of shell calls and the language lines.
// The setup dialog is one implementation. Windows only (message styles and answers are
// the platform's MB_ and ID values).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The language line of a message text that is no language line (a path to delete by hand).
inline constexpr std::size_t kNoLanguageLine = 0;

struct ProcedureMessage {
    std::size_t line = kNoLanguageLine;  // the language line its text begins with
    std::wstring text;                   // the line's text, filled or followed by details
    std::wstring caption;
    UINT style = MB_OK;  // buttons and icon, as MessageBoxW takes them
};

class ProcedureUi {
public:
    virtual ~ProcedureUi() = default;

    // Shows the message and returns the answer (IDOK, IDYES, IDNO, IDABORT, IDRETRY,
    // IDIGNORE); 0 when it could not be shown.
    virtual int ShowMessage(const ProcedureMessage& message) = 0;

    // The progress bar runs from 0 to upper.
    virtual void SetProgressRange(std::uint16_t upper) = 0;
    virtual void SetProgressPosition(std::uint32_t position) = 0;

    // Pauses the procedure (the pacing of the copies, the waits after shortcuts and
    // between removal attempts, the uninstall's run-down of the bar).
    virtual void Wait(std::uint32_t milliseconds) = 0;

    // While busy, the front end shows that the work goes on (the hourglass).
    virtual void SetBusy(bool busy) = 0;

    // The window that owns the shell calls and is brought to the front before a
    // question; may be null.
    virtual HWND OwnerWindow() const = 0;

    // The text of a language line; empty beyond the loaded file's end.
    virtual const std::wstring& LanguageText(std::size_t line) const = 0;

    // A step of the procedure begins ("copy Samples\\", "remove C:\\App\\x.txt"); a front
    // end may record it.
    virtual void BeginStep(const std::wstring& /*what*/) {}

    // False when nothing shows the progress: the procedure then leaves out the pauses
    // that only pace the display (the file phase's pacing, the waits after shortcuts,
    // the uninstall's run-down of the bar) and takes as long as its work.
    virtual bool ShowsProgress() const { return true; }

    // Called often during a long operation (a large file's copy): a front end with a
    // window handles its messages here.
    virtual void KeepResponsive() {}
};

// Busy from construction to destruction, on every way out of a procedure.
class BusyScope {
public:
    explicit BusyScope(ProcedureUi& ui) : ui_(ui) { ui_.SetBusy(true); }
    ~BusyScope() { ui_.SetBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    ProcedureUi& ui_;
};
