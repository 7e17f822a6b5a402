// Files and folders of the Windows tests (tests/win and the end-to-end harness), made and
// checked without the program's own file operations. Windows only.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

// The temporary folder with a trailing backslash.
std::wstring TempFolder();
// Path joined with one backslash between the parts.
std::wstring Join(const std::wstring& folder, const std::wstring& name);

bool PathExists(const std::wstring& path);  // a file or a folder
bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// Creates every missing folder of the path.
bool CreateFolderTree(const std::wstring& path);
// Copies the files and folders of `from` into `to` (created), recursively.
bool CopyFolderTree(const std::wstring& from, const std::wstring& to);
// Removes the folder with everything in it (read-only files included); true when gone.
bool RemoveFolderTree(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const std::string& bytes);
bool ReadBytes(const std::wstring& path, std::string& bytes);

}  // namespace test_support
