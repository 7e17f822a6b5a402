// A modal dialog built from a dialog resource over raw Win32.
//
// DoModal runs DialogBoxParamW with the object's address; the dialog procedure stores
// it at WM_INITDIALOG (DWLP_USER) and hands every message to HandleMessage. Nothing
// thrown by a handler crosses the procedure. Windows only.
#pragma once

#include <windows.h>

#include <string>

#include "ui/framework/data_exchange.h"

class ModalDialog {
public:
    explicit ModalDialog(UINT templateId, HWND parent = nullptr);
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // The end code given to EndDialog; -1 when the dialog could not be created.
    INT_PTR DoModal();

    HWND GetSafeHwnd() const { return window_; }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(window_, id); }
    void SetDlgItemText(int id, const std::wstring& text) const;
    std::wstring GetDlgItemText(int id) const;
    void EnableDlgItem(int id, bool enable) const;
    void SetCaption(const std::wstring& text) const;
    void EndDialog(INT_PTR code) const;
    // A message box owned by this dialog.
    int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style) const;

    // false: members to controls; true: controls to members.
    bool UpdateData(bool saveAndValidate);

protected:
    // Runs the data exchange once (UpdateData(false)); returns TRUE to let the dialog
    // manager set the focus.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(DataExchange& exchange);
    // IDOK: reads the controls into the members and ends with IDOK (1).
    virtual void OnOK();
    // IDCANCEL (Escape, close box): ends with IDCANCEL (2).
    virtual void OnCancel();
    virtual void OnDestroy() {}

    // A message for the dialog. Return true when handled and put the message's answer
    // into `result`; false passes it to the dialog manager's default handling.
    // The default handling here sends IDOK and IDCANCEL to OnOK and OnCancel and keeps
    // the hourglass while a WaitCursor lives.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    UINT templateId_;
    HWND parent_;
    HWND window_ = nullptr;
};
