// The fixed English message of an unreadable setup description, shown by start-up and
// by the dialog's initialisation before any language file is used.
#pragma once

inline constexpr wchar_t kDescriptionFailedMessage[] =
    L"Error opening the setup ini file.\nTerminating the setup.";
