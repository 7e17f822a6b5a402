// The narrow interface through which the install and uninstall procedures reach the
// person in front of the computer: messages by what they mean, the progress bar, the
// pacing of the display, the waits between retries and the owner window of shell calls.
// The setup dialog and the unattended run are its implementations; each decides for
// itself how a message looks and, without a person, how it is answered. Windows only
// (the owner window).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The language line of a message text that is no language line (a path to delete by hand).
inline constexpr std::size_t kNoLanguageLine = 0;

// What a message means to the procedure, and so which answers it can have.
enum class MessageKind {
    RunningApplication,  // the installed application runs: abort, retry or ignore
    ReaderOffer,         // start the PDF reader's installer or download page: yes or no
    Stop,                // the procedure stops after it
    Notice,              // information; the procedure goes on
    ReportedFailure,     // a failure the procedure reports and goes on from
};

// How urgent a message reads beside its text (a front end may show it as an icon).
enum class MessageTone {
    Plain,
    Information,
    Warning,
};

enum class MessageAnswer {
    Acknowledged,  // a Stop, Notice or ReportedFailure was seen
    Abort,
    Retry,
    Ignore,
    Yes,
    No,
    NotShown,  // the front end could not show it
};

struct ProcedureMessage {
    MessageKind kind = MessageKind::Notice;
    MessageTone tone = MessageTone::Information;
    std::size_t line = kNoLanguageLine;  // the language line its text begins with
    std::wstring text;                   // the line's text, filled or followed by details
    std::wstring caption;
};

class ProcedureUi {
public:
    virtual ~ProcedureUi() = default;

    // Shows the message and returns the answer, which fits the message's kind.
    virtual MessageAnswer ShowMessage(const ProcedureMessage& message) = 0;

    // The progress bar runs from 0 to upper.
    virtual void SetProgressRange(std::uint16_t upper) = 0;
    virtual void SetProgressPosition(std::uint32_t position) = 0;

    // Holds the work so that a person can follow the progress (the pacing of the copies,
    // the pause after a Start-menu shortcut, the uninstall's run-down of the bar). A
    // front end without a display returns at once: its run takes as long as its work.
    virtual void PaceDisplay(std::uint32_t milliseconds) = 0;

    // Waits before the next attempt of an operation that failed (a folder still in use);
    // every front end waits the whole time.
    virtual void WaitBeforeRetry(std::uint32_t milliseconds) = 0;

    // While busy, the front end shows that the work goes on (the hourglass).
    virtual void SetBusy(bool busy) = 0;

    // The window that owns the shell calls and is brought to the front before a
    // question; may be null.
    virtual HWND OwnerWindow() const = 0;

    // A step of the procedure begins ("copy Samples\\", "remove C:\\App\\x.txt"); a front
    // end may record it.
    virtual void BeginStep(const std::wstring& /*what*/) {}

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
