#include "files/file_operations.h"

#include <atomic>

#include "common/file_attributes.h"
#include "common/path_text.h"
#include "common/two_at_a_time.h"
#include "common/win_handles.h"

namespace {

constexpr int kRemoveAttempts = 3;
constexpr std::uint32_t kRemoveRetryWaitMs = 1000;

// Creates one level; one that exists already counts only when it is a folder, so a file of
// that name is reported instead of passing for the folder.
bool CreateFolderLevel(const std::wstring& level) {
    if (CreateDirectoryW(level.c_str(), nullptr)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    const DWORD attributes = GetFileAttributesW(level.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Clears read-only, hidden and system so an existing file can be overwritten or deleted.
void MakeFileWritable(const std::wstring& path) {
    ClearAttributesInTheWay(path, GetFileAttributesW(path.c_str()));
}

// A folder may still be held open for a moment by the program that used it: three
// attempts, a second apart. One that is not there is not waited for: no wait brings it
// back (the install record's removal takes the installation folder before the
// uninstall's own removal comes to it). It is still no folder removed.
bool RemoveFolderWithRetries(const std::wstring& folder, const PauseFunction& pause) {
    if (folder.empty() || !FitsPlatformPath(folder)) return false;
    for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
        if (attempt > 0) pause(kRemoveRetryWaitMs);
        if (RemoveDirectoryW(folder.c_str())) return true;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    }
    return false;
}

// True when the folder lists an entry other than `name` (compared without letter case).
bool HoldsOtherEntries(const std::wstring& folder, const std::wstring& name) {
    WIN32_FIND_DATAW entry;
    const UniqueFind find = MakeFindHandle(FindFirstFileW(JoinPath(folder, L"*").c_str(), &entry));
    if (!find) return false;
    do {
        const std::wstring listed = entry.cFileName;
        if (listed != L"." && listed != L".." &&
            CompareStringOrdinal(listed.c_str(), -1, name.c_str(), -1, TRUE) != CSTR_EQUAL) {
            return true;
        }
    } while (FindNextFileW(find.get(), &entry));
    return false;
}

DWORD CALLBACK ReportCopyProgress(LARGE_INTEGER total, LARGE_INTEGER done, LARGE_INTEGER,
                                  LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, void* data) {
    const CopyProgress& progress = *static_cast<const CopyProgress*>(data);
    progress(static_cast<std::uint64_t>(done.QuadPart), static_cast<std::uint64_t>(total.QuadPart));
    return PROGRESS_CONTINUE;
}

// CopyFileExW with its flags; the progress, when there is one, as the copy goes.
bool CopyFileAs(const std::wstring& source, const std::wstring& destination,
                const CopyProgress& progress, DWORD flags) {
    return CopyFileExW(source.c_str(), destination.c_str(), progress ? ReportCopyProgress : nullptr,
                       progress ? const_cast<CopyProgress*>(&progress) : nullptr, nullptr,
                       flags) != FALSE;
}

}  // namespace

void SleepPause(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

bool CreateFolderPath(const std::wstring& path) {
    if (!FitsPlatformPath(path)) return false;
    // The text before the first backslash (a drive) is never created.
    std::size_t end = path.find(L'\\');
    if (end == std::wstring::npos) return true;
    do {
        end = path.find(L'\\', end + 1);
        if (end == std::wstring::npos) end = path.size();
        if (!CreateFolderLevel(path.substr(0, end))) return false;
    } while (end < path.size());
    return true;
}

bool CopyFileToFolder(const std::wstring& source, const std::wstring& folder,
                      const CopyProgress& progress) {
    const std::wstring name = LastPathLevel(source);
    if (name.empty() || folder.empty()) return false;
    return CopyFileOver(source, JoinPath(folder, name), progress);
}

bool CopyFileOver(const std::wstring& source, const std::wstring& destination,
                  const CopyProgress& progress) {
    if (!FitsPlatformPath(source) || !FitsPlatformPath(destination)) return false;
    // A new file first, the common case (the install record has moved an old one aside).
    // An overwriting copy truncates the file it opens, and ext4 then writes a truncated
    // file's data out when it is closed: under Wine every copied file paid that at once,
    // and again when it was deleted or replaced while the disk was still busy with it.
    if (CopyFileAs(source, destination, progress, COPY_FILE_FAIL_IF_EXISTS)) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    MakeFileWritable(destination);
    return CopyFileAs(source, destination, progress, 0);
}

std::vector<std::wstring> ListFilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    const std::wstring pattern = JoinPath(folder, L"*.*");
    if (folder.empty() || !FitsPlatformPath(pattern)) return names;
    WIN32_FIND_DATAW entry;
    const UniqueFind find = MakeFindHandle(FindFirstFileW(pattern.c_str(), &entry));
    if (!find) return names;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (FindNextFileW(find.get(), &entry));
    return names;
}

bool CopyFolderTree(const std::wstring& sourceFolder, const std::wstring& parent,
                    const CopyProgress& progress) {
    if (sourceFolder.empty() || parent.empty()) return false;
    const std::wstring destination = JoinPath(parent, sourceFolder);
    if (!FitsPlatformPath(JoinPath(sourceFolder, L"*.*"))) return false;
    if (!CreateFolderPath(destination)) return false;
    // A source folder that is not there leaves the destination empty, which is no failure.
    const std::vector<std::wstring> names = ListFilesIn(sourceFolder);
    // Only the caller's thread reports progress: the report may move a window's bar.
    static const CopyProgress kNoProgress;
    std::atomic<bool> allCopied{true};
    const bool ended = ForEachTwoAtATime(names.size(), [&](std::size_t i, bool onCallersThread) {
        if (!CopyFileToFolder(JoinPath(sourceFolder, names[i]), destination,
                              onCallersThread ? progress : kNoProgress)) {
            allCopied = false;
        }
    });
    return ended && allCopied;
}

bool DeleteFileInFolder(const std::wstring& folder, const std::wstring& name) {
    // An empty folder would make "\name", a file at the root of the current drive.
    if (folder.empty() || name.empty()) return false;
    const std::wstring path = JoinPath(folder, name);
    if (!FitsPlatformPath(path)) return false;
    MakeFileWritable(path);
    if (DeleteFileW(path.c_str())) return true;
    return GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool DeleteFileWithRetries(const std::wstring& folder, const std::wstring& name,
                           const PauseFunction& pause) {
    for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
        if (attempt > 0) pause(kRemoveRetryWaitMs);
        if (DeleteFileInFolder(folder, name)) return true;
    }
    return false;
}

bool DeleteFolderTree(const std::wstring& folder, const PauseFunction& pause) {
    // An empty folder would list the root of the current drive.
    if (folder.empty() || !FitsPlatformPath(JoinPath(folder, L"*.*"))) return false;
    // Files that cannot be deleted keep the folder, which the removal then reports.
    const std::vector<std::wstring> names = ListFilesIn(folder);
    ForEachTwoAtATime(names.size(),
                      [&](std::size_t i, bool) { DeleteFileInFolder(folder, names[i]); });
    return RemoveFolderWithRetries(folder, pause);
}

bool RemoveFolderAndParent(const std::wstring& folder, const PauseFunction& pause) {
    const bool removed = RemoveFolderWithRetries(folder, pause);
    // The parent goes too when this was its last entry. One that holds others (Program
    // Files, say) stays, and waiting would not change that: it is not tried at all.
    const std::wstring parent = ParentFolder(folder);
    if (parent.empty()) return removed;
    std::wstring name = folder;
    while (!name.empty() && name.back() == L'\\') name.pop_back();
    if (!HoldsOtherEntries(parent, LastPathLevel(name))) RemoveFolderWithRetries(parent, pause);
    return removed;
}
