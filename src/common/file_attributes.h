// Attributes that stand in the way of overwriting or deleting a file. Windows only.
#pragma once

#include <windows.h>

#include <string>

// An existing file that is read-only, hidden or system is not overwritten (CopyFileW,
// CreateFileW with CREATE_ALWAYS refuse it), and a read-only one is not deleted.
inline constexpr DWORD kAttributesInTheWay =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Clears those attributes of the file at `path`, whose `attributes` the caller has read.
// Nothing is done for no file, a folder, or a file with none of them set: the common case,
// in which setting them would be one more file operation for every file. A failure shows
// in the caller's next call.
inline void ClearAttributesInTheWay(const std::wstring& path, DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !(attributes & kAttributesInTheWay)) {
        return;
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}
