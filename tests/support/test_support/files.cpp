// Files and folders of the tests: existence, whole trees, bytes, the temporary folder.
#include "test_support/files.h"

namespace test_support {

std::wstring TempFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    // GetTempPathW returns the length without the terminator, or the needed size when the buffer
    // is too small. A result above MAX_PATH therefore means nothing was written, and, as with 0,
    // the fixed folder is used.
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) return L"C:\\windows\\temp\\";
    return buffer;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    // No backslash is added when the folder already ends in one, so a TempFolder() result joins
    // cleanly.
    if (folder.back() == L'\\') return folder + name;
    return folder + L"\\" + name;
}

bool PathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolderTree(const std::wstring& path) {
    if (path.empty() || FolderExists(path)) return true;
    // The search starts before the last character, so a trailing backslash is skipped. Example:
    // for C:\a\b the parent is C:\a, and in C:\a the slash at index 2 ends the recursion, so the
    // drive root is never created.
    const size_t slash = path.find_last_of(L'\\', path.size() - 2);
    // A failure on a parent is ignored here; the CreateDirectoryW below then fails and reports it.
    if (slash != std::wstring::npos && slash > 2) CreateFolderTree(path.substr(0, slash));
    // A folder that already exists by the time of the call counts as success.
    return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

namespace {
template <typename Visit>
bool ForEachEntry(const std::wstring& folder, Visit visit) {
    WIN32_FIND_DATAW found = {};
    const HANDLE find = FindFirstFileW(Join(folder, L"*").c_str(), &found);
    // An empty match list counts as success; any other FindFirstFileW failure does not.
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool ok = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        // Calling visit before && ok keeps visiting every later entry after a failure while still
        // remembering that failure.
        ok = visit(name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) && ok;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return ok;
}
}  // namespace

bool CopyFolderTree(const std::wstring& from, const std::wstring& to) {
    if (!CreateFolderTree(to)) return false;
    return ForEachEntry(from, [&](const std::wstring& name, bool isFolder) {
        if (isFolder) return CopyFolderTree(Join(from, name), Join(to, name));
        return CopyFileW(Join(from, name).c_str(), Join(to, name).c_str(), FALSE) != 0;
    });
}

bool RemoveFolderTree(const std::wstring& path) {
    // A plain file is deleted, and a path that does not exist counts as removed.
    if (!FolderExists(path)) return !FileExists(path) || DeleteFileW(path.c_str());
    // The results for single entries are not used; success is judged only by whether the folder is
    // gone at the end.
    ForEachEntry(path, [&](const std::wstring& name, bool isFolder) {
        const std::wstring item = Join(path, name);
        if (isFolder) return RemoveFolderTree(item);
        // Clearing the attributes lets DeleteFileW remove read-only files.
        SetFileAttributesW(item.c_str(), FILE_ATTRIBUTE_NORMAL);
        return DeleteFileW(item.c_str()) != 0;
    });
    RemoveDirectoryW(path.c_str());
    return !FolderExists(path);
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // A short write counts as a failure, just as a failed call does.
    return ok && written == bytes.size();
}

bool ReadBytes(const std::wstring& path, std::string& bytes) {
    // The share flags allow reading a file that is still open for writing elsewhere.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char buffer[65536];
    DWORD read = 0;
    bool ok = true;
    // A successful ReadFile with zero bytes read marks end of file. A failing ReadFile ends the
    // loop with ok false.
    while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0) && read > 0) {
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return ok;
}

}  // namespace test_support
