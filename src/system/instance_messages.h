// Window messages between processes: the instance handshake and the running check of
// the installed application. Windows only.
#pragma once

#include <windows.h>

#include <string>

// BroadcastSystemMessage flags 0xA3 (query, not to the own process, force if hung,
// allow set-foreground) to all applications, both parameters 0.
// True when another program answered BROADCAST_QUERY_DENY.
bool BroadcastQueryDenied(UINT message);

// The instance message: registered under the setup dialog title, shared by every copy
// of the same setup in the session.
UINT RegisterInstanceMessage(const std::wstring& setupDialogTitle);
UINT InstanceMessage();  // 0 until registered

// A running copy's answer: to the front, and deny.
LRESULT AnswerInstanceQuery(HWND dialog);
