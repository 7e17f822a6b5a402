/*
 * Runs a dialog resource modally and routes its messages to virtual handlers on the object. The
 * dialog procedure finds the object through DWLP_USER, which is set at WM_INITDIALOG and cleared
 * at WM_NCDESTROY. Dispatch turns each handler's bool and result into the answer the dialog
 * manager expects: either the return value itself or DWLP_MSGRESULT. UpdateData runs
 * DoDataExchange in one direction, and OnOK reads the controls before ending the run.
 */
#include "ui/framework/modal_dialog.h"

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

ModalDialog::ModalDialog(UINT templateId) : templateId_(templateId) {}

// window_ is set at WM_INITDIALOG and cleared once the run ends, so helpers called after DoModal
// act on a null window.
INT_PTR ModalDialog::DoModal() {
    const INT_PTR code = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_),
                                         nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
    window_ = nullptr;
    return code;
}

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ModalDialog* dialog = nullptr;
    // The object pointer arrives only in WM_INITDIALOG's lParam; storing it in DWLP_USER lets
    // every later message find it.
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
    // This return value goes straight back to the dialog manager, and TRUE lets it set the focus.
    if (message == WM_INITDIALOG) return OnInitDialog();
    LRESULT result = 0;
    // HandleMessage also sees WM_NCDESTROY, before the pointer is cleared.
    const bool handled = HandleMessage(message, wParam, lParam, result);
    if (message == WM_NCDESTROY) {
        // After this no message reaches the object, which may be destroyed once DoModal returns.
        SetWindowLongPtrW(window_, DWLP_USER, 0);
        return FALSE;
    }
    if (!handled) return FALSE;
    // Every other handled message puts its answer in DWLP_MSGRESULT and returns TRUE to mark it as
    // handled.
    if (AnswersDirectly(message)) return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(window_, DWLP_MSGRESULT, result);
    return TRUE;
}

bool ModalDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
        case WM_COMMAND: {
            // BN_CLICKED is 0, the same high word a menu command carries, so menu commands also
            // reach OnButtonClicked.
            const int itemId = LOWORD(wParam);
            const int notification = HIWORD(wParam);
            if (notification == BN_CLICKED) return OnButtonClicked(itemId);
            return OnCommand(notification, itemId);
        }
        case WM_TIMER:
            return OnTimer(static_cast<UINT_PTR>(wParam));
        case WM_DESTROY:
            // WM_DESTROY comes before the child controls are destroyed, so OnDestroy can still
            // reach them.
            OnDestroy();
            return true;
        case WM_SETCURSOR:
            // Without a live WaitCursor the dialog manager sets the usual cursor. With one, the
            // hourglass is set again, and TRUE stops any further cursor setting.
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

bool ModalDialog::OnButtonClicked(int buttonId) {
    switch (buttonId) {
        case IDOK:
            OnOK();
            return true;
        case IDCANCEL:
            OnCancel();
            return true;
        default:
            return false;
    }
}

bool ModalDialog::OnCommand(int, int) {
    return false;
}

bool ModalDialog::OnTimer(UINT_PTR) {
    return false;
}

void ModalDialog::OnOK() {
    // A failed UpdateData leaves the dialog open.
    if (UpdateData(true)) EndDialog(IDOK);
}

void ModalDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool ModalDialog::UpdateData(bool saveAndValidate) {
    // Before WM_INITDIALOG and after the run there is no window, so nothing is exchanged.
    if (!window_) return false;
    DataExchange exchange(window_, saveAndValidate);
    DoDataExchange(exchange);
    return true;
}

void ModalDialog::SetItemText(int id, const std::wstring& text) const {
    SetDlgItemTextW(window_, id, text.c_str());
}

void ModalDialog::EnableItem(int id, bool enable) const {
    // An id without a control is skipped.
    if (const HWND control = GetItem(id)) EnableWindow(control, enable ? TRUE : FALSE);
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
