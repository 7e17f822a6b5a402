#include "system/instance_messages.h"

namespace {
// Process-wide: the number of the instance message, 0 until the first dialog registers it.
UINT g_instanceMessage = 0;

constexpr DWORD kQueryFlags = BSF_QUERY | BSF_IGNORECURRENTTASK | BSF_FORCEIFHUNG | BSF_ALLOWSFW;
}  // namespace

bool BroadcastQueryDenied(UINT message) {
    // A message that failed to register is 0 (WM_NULL), which nobody would deny.
    if (message == 0) return false;
    DWORD recipients = BSM_APPLICATIONS;
    // 0 means a recipient answered BROADCAST_QUERY_DENY; a failed broadcast (-1) is no denial.
    return BroadcastSystemMessageW(kQueryFlags, &recipients, message, 0, 0) == 0;
}

UINT RegisterInstanceMessage(const std::wstring& setupDialogTitle) {
    g_instanceMessage = RegisterWindowMessageW(setupDialogTitle.c_str());
    return g_instanceMessage;
}

UINT InstanceMessage() {
    return g_instanceMessage;
}

LRESULT AnswerInstanceQuery(HWND dialog) {
    SetForegroundWindow(dialog);
    return BROADCAST_QUERY_DENY;
}
