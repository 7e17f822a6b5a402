// The user's and the system's folders that the description's placeholders name and the
// procedures work in, read once at start-up (system/shell_folder_query.h) and passed
// on as values. Empty text: the platform does not know the folder. Portable.
#pragma once

#include <string>

struct ShellFolders {
    std::wstring programFiles;  // $Program Files Folder$
    std::wstring temp;          // $Temp Folder$, with its trailing backslash
    std::wstring desktop;       // $Desktop Folder$
    std::wstring documents;     // where the data files go
    std::wstring startMenu;     // $Startmenu Folder$: the Start menu's programs
};
