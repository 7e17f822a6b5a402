#include "app/silent_front_end.h"

int SilentFrontEnd::ShowMessage(const ProcedureMessage& message) {
    log_.Message(message.line, message.text);
    switch (message.style & MB_TYPEMASK) {
        case MB_ABORTRETRYIGNORE:
            return IDABORT;  // the application runs: stop with nothing changed
        case MB_YESNO:
            return IDNO;  // the reader offer: nothing is started
        case MB_YESNOCANCEL:
        case MB_OKCANCEL:
        case MB_RETRYCANCEL:
            return IDCANCEL;
        default:
            return IDOK;
    }
}
