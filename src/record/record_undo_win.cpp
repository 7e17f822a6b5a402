#include "record/record_undo.h"

#include <windows.h>

#include <atomic>

#include "common/file_attributes.h"
#include "common/two_at_a_time.h"
#include "common/win_handles.h"
#include "registry/registry_access.h"
#include "registry/registry_path.h"

namespace {

UniqueRegistryKey OpenKey(const std::wstring& keyPath, REGSAM access, bool create) {
    HKEY root = nullptr;
    std::wstring subKey;
    if (!SplitRegistrySubKey(keyPath, root, subKey)) return nullptr;
    HKEY key = nullptr;
    const LONG status =
        create ? RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                 nullptr, &key, nullptr)
               : RegOpenKeyExW(root, subKey.c_str(), 0, access, &key);
    return UniqueRegistryKey(status == ERROR_SUCCESS ? key : nullptr);
}

bool IsGone(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool DeleteFileGone(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return IsGone(GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;  // not the file the line named
    ClearAttributesInTheWay(path, attributes);
    return DeleteFileW(path.c_str()) || IsGone(GetLastError());
}

// A file of at least a mebibyte; false for none.
bool IsLargeFile(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    return data.nFileSizeHigh != 0 || data.nFileSizeLow >= (1u << 20);
}

bool RemoveFolderGone(const std::wstring& path) {
    return RemoveDirectoryW(path.c_str()) || IsGone(GetLastError());
}

bool MoveBack(const RecordEntry& entry) {
    // Moved back before (a rollback that was itself interrupted): the backup is gone.
    if (GetFileAttributesW(entry.backupPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return IsGone(GetLastError()) &&
               GetFileAttributesW(entry.path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // A large file of the install's goes first, then the backup takes its name: renamed
    // over it, the backup's data would be written out first (ext4 does that for a file
    // renamed over another), milliseconds for each large file. A small one costs less
    // renamed over than deleted. A death between the two leaves the backup, which the
    // next rollback moves back as here.
    if (IsLargeFile(entry.path) && !DeleteFileGone(entry.path)) return false;
    return MoveFileExW(entry.backupPath.c_str(), entry.path.c_str(), MOVEFILE_REPLACE_EXISTING) !=
           FALSE;
}

bool DeleteValueGone(const RecordEntry& entry) {
    const UniqueRegistryKey key = OpenKey(entry.path, KEY_SET_VALUE, false);
    if (!key) return true;  // no key, no value
    const LONG status = RegDeleteValueW(key.get(), entry.valueName.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool RestoreValue(const RecordEntry& entry) {
    const UniqueRegistryKey key = OpenKey(entry.path, KEY_SET_VALUE, true);
    if (!key) return false;
    const std::vector<uint8_t>& bytes = entry.oldData.bytes;
    return RegSetValueExW(key.get(), entry.valueName.c_str(), 0, entry.oldData.type,
                          bytes.empty() ? nullptr : bytes.data(),
                          static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

// Only a key that holds nothing any more: values or sub keys that the record does not
// list are someone else's.
bool DeleteEmptyKey(const RecordEntry& entry) {
    {
        const UniqueRegistryKey key = OpenKey(entry.path, KEY_QUERY_VALUE, false);
        if (!key) return true;
        DWORD subKeys = 0;
        DWORD values = 0;
        if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                             &values, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
            subKeys != 0 || values != 0) {
            return false;
        }
    }
    HKEY root = nullptr;
    std::wstring subKey;
    if (!SplitRegistrySubKey(entry.path, root, subKey)) return false;
    const LONG status = RegDeleteKeyW(root, subKey.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace

bool CarryOut(const UndoStep& step) {
    switch (step.action) {
        case UndoAction::RemoveFile:
            return DeleteFileGone(step.entry.path);
        case UndoAction::RemoveFolder:
            return RemoveFolderGone(step.entry.path);
        case UndoAction::MoveBack:
            return MoveBack(step.entry);
        case UndoAction::DeleteKey:
            return DeleteEmptyKey(step.entry);
        case UndoAction::DeleteValue:
            return DeleteValueGone(step.entry);
        case UndoAction::RestoreValue:
            return RestoreValue(step.entry);
    }
    return false;
}

std::size_t CarryOutAll(const std::vector<UndoStep>& steps) {
    std::atomic<std::size_t> failed{0};
    for (std::size_t first = 0; first < steps.size();) {
        // Files removed one after another do not depend on each other: two at a time. Every
        // other step waits for those before it (a folder for its files, say).
        std::size_t end = first + 1;
        if (steps[first].action == UndoAction::RemoveFile) {
            while (end < steps.size() && steps[end].action == UndoAction::RemoveFile) ++end;
        }
        const bool ended = ForEachTwoAtATime(end - first, [&](std::size_t i, bool) {
            if (!CarryOut(steps[first + i])) ++failed;
        });
        if (!ended) ++failed;
        first = end;
    }
    return failed;
}

bool MoveAside(const std::wstring& path, const std::wstring& backup) {
    return MoveFileExW(path.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool ReadRegistryData(const std::wstring& keyPath, const std::wstring& valueName,
                      RegistryData& data) {
    const UniqueRegistryKey key = OpenKey(keyPath, KEY_QUERY_VALUE, false);
    if (!key) return false;
    for (int attempt = 0; attempt < 3; ++attempt) {  // the value may grow between the calls
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS) {
            return false;
        }
        std::vector<uint8_t> bytes(size);
        const LONG status = RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type,
                                             bytes.empty() ? nullptr : bytes.data(), &size);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) return false;
        bytes.resize(size);
        data.type = type;
        data.bytes = std::move(bytes);
        return true;
    }
    return false;
}

bool SameNameOnSystem(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}
