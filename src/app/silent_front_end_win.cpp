/*
 * Writes each message's line and text to the log before choosing its answer, so every answer given
 * unattended is recorded.
 */
#include "app/silent_front_end.h"

MessageAnswer SilentFrontEnd::ShowMessage(const ProcedureMessage& message) {
    log_.Message(message.line, message.text);
    switch (message.kind) {
        case MessageKind::RunningApplication:
            return MessageAnswer::Abort;  // stop with nothing changed
        case MessageKind::ReaderOffer:
            return MessageAnswer::No;  // nothing is started
        case MessageKind::Stop:
        case MessageKind::Notice:
        case MessageKind::ReportedFailure:
            break;
    }
    // Stop, Notice and ReportedFailure end up here, as does any kind the switch does not name.
    return MessageAnswer::Acknowledged;
}
