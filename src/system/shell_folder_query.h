// Reads the shell folders from the platform. Windows only.
#pragma once

#include "common/shell_folders.h"

// The Program Files folder (ProgramFilesDir of HKLM\...\CurrentVersion), the temporary
// folder (GetTempPathW; none when longer than the path limit) and the user's Desktop,
// Personal and Programs folders (the "Shell Folders" values), each up to 260
// characters; a folder that cannot be read is empty text.
ShellFolders ReadShellFolders();
