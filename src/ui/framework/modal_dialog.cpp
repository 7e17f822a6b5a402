#include "ui/framework/modal_dialog.h"

#include <vector>

#include "ui/framework/wait_cursor.h"

namespace {
// Messages whose answer is the dialog procedure's return value itself, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
    switch (message) {
        case WM_CHARTOITEM:
        case WM_COMPAREITEM:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_INITDIALOG:
        case WM_QUERYDRAGICON:
        case WM_VKEYTOITEM:
            return true;
        default:
            return false;
    }
}
}  // namespace

ModalDialog::ModalDialog(UINT templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

INT_PTR ModalDialog::DoModal() {
    const INT_PTR code = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_),
                                         parent_, DialogProc, reinterpret_cast<LPARAM>(this));
    window_ = nullptr;
    return code;
}

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ModalDialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<ModalDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->window_ = window;
    } else {
        dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    }
    // Messages before WM_INITDIALOG (WM_SETFONT) have no object yet.
    if (!dialog) return FALSE;
    try {
        return dialog->Dispatch(message, wParam, lParam);
    } catch (...) {
        // A handler failed beyond repair: end the run with the creation-failure code
        // rather than letting the exception unwind through the system's code.
        ::EndDialog(window, -1);
        return FALSE;
    }
}

INT_PTR ModalDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog();
    LRESULT result = 0;
    const bool handled = HandleMessage(message, wParam, lParam, result);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window_, DWLP_USER, 0);
        return FALSE;
    }
    if (!handled) return FALSE;
    if (AnswersDirectly(message)) return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(window_, DWLP_MSGRESULT, result);
    return TRUE;
}

bool ModalDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
                OnOK();
                return true;
            }
            if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED) {
                OnCancel();
                return true;
            }
            return false;
        case WM_DESTROY:
            OnDestroy();
            return true;
        case WM_SETCURSOR:
            if (!WaitCursor::Active()) return false;
            WaitCursor::Restore();
            result = TRUE;
            return true;
        default:
            return false;
    }
}

BOOL ModalDialog::OnInitDialog() {
    UpdateData(false);
    return TRUE;
}

void ModalDialog::DoDataExchange(DataExchange&) {}

void ModalDialog::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

void ModalDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool ModalDialog::UpdateData(bool saveAndValidate) {
    if (!window_) return false;
    DataExchange exchange(window_, saveAndValidate);
    DoDataExchange(exchange);
    return true;
}

void ModalDialog::SetDlgItemText(int id, const std::wstring& text) const {
    ::SetDlgItemTextW(window_, id, text.c_str());
}

std::wstring ModalDialog::GetDlgItemText(int id) const {
    const HWND control = GetDlgItem(id);
    if (!control) return std::wstring();
    const int length = GetWindowTextLengthW(control);
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, buffer.data(), length + 1);
    return std::wstring(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

void ModalDialog::EnableDlgItem(int id, bool enable) const {
    if (const HWND control = GetDlgItem(id)) EnableWindow(control, enable ? TRUE : FALSE);
}

void ModalDialog::SetCaption(const std::wstring& text) const {
    SetWindowTextW(window_, text.c_str());
}

void ModalDialog::EndDialog(INT_PTR code) const {
    ::EndDialog(window_, code);
}

int ModalDialog::ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                                UINT style) const {
    return MessageBoxW(window_, text.c_str(), caption.c_str(), style);
}
