// A modal dialog built from a dialog resource over raw Win32.
//
// DoModal runs DialogBoxParamW with the object's address; the dialog procedure stores
// it at WM_INITDIALOG (DWLP_USER) and hands every message to HandleMessage, whose
// default handling sends button clicks, other control notifications and timers to
// their virtual handlers. Nothing thrown by a handler crosses the procedure.
// Windows only.
#pragma once

#include <windows.h>

#include <string>

#include "ui/framework/data_exchange.h"

class ModalDialog {
public:
    explicit ModalDialog(UINT templateId);
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // The end code given to EndDialog; -1 when the dialog could not be created.
    INT_PTR DoModal();

protected:
    HWND GetSafeHwnd() const { return window_; }
    HWND GetItem(int id) const { return ::GetDlgItem(window_, id); }
    void SetItemText(int id, const std::wstring& text) const;
    void EnableItem(int id, bool enable) const;
    void SetCaption(const std::wstring& text) const;
    void EndDialog(INT_PTR code) const;
    // A message box owned by this dialog; the button the user pressed.
    int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style) const;

    // false: members to controls; true: controls to members.
    bool UpdateData(bool saveAndValidate);

    // Runs the data exchange once (UpdateData(false)); returns TRUE to let the dialog
    // manager set the focus.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(DataExchange& exchange);
    // IDOK: reads the controls into the members and ends with IDOK (1).
    virtual void OnOK();
    // IDCANCEL (Escape, close box): ends with IDCANCEL (2).
    virtual void OnCancel();
    virtual void OnDestroy() {}

    // A click of a button (BN_CLICKED). True when handled; the default handles IDOK and
    // IDCANCEL with OnOK and OnCancel.
    virtual bool OnButtonClicked(int buttonId);
    // Any other notification of a control (WM_COMMAND). True when handled; the default
    // handles none.
    virtual bool OnCommand(int notification, int itemId);
    // WM_TIMER. True when handled; false passes the message on to the dialog manager's
    // default handling (the default handles none).
    virtual bool OnTimer(UINT_PTR timerId);

    // A message for the dialog. Return true when handled and put the message's answer
    // into `result`; false passes it to the dialog manager's default handling.
    // The default handling here sends WM_COMMAND to OnButtonClicked and OnCommand,
    // WM_TIMER to OnTimer, WM_DESTROY to OnDestroy, and keeps the hourglass while a
    // WaitCursor lives.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    UINT templateId_;
    HWND window_ = nullptr;
};
