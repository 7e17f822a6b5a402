/*
 * Reads a whole file with CreateFileW and ReadFile. ShareAll lets other processes read, write and
 * delete it meanwhile, while Exclusive shares nothing.
 */
#include <algorithm>
#include <new>
#include <stdexcept>

#include "common/file_bytes.h"
#include "common/win_handles.h"

FileReadResult ReadFileBytes(const std::wstring& path, FileSharing sharing,
                             std::vector<unsigned char>& bytes) {
    const DWORD shareMode = sharing == FileSharing::ShareAll
                                ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                : 0;
    UniqueHandle file = MakeFileHandle(CreateFileW(path.c_str(), GENERIC_READ, shareMode, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return FileReadResult::CannotOpen;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return FileReadResult::ReadFailed;
    // Sizes above what a vector can hold are refused before any allocation is attempted.
    if (static_cast<unsigned long long>(size.QuadPart) > bytes.max_size()) {
        return FileReadResult::OutOfMemory;
    }
    try {
        bytes.assign(static_cast<size_t>(size.QuadPart), 0);
    } catch (const std::bad_alloc&) {
        return FileReadResult::OutOfMemory;
    } catch (const std::length_error&) {
        return FileReadResult::OutOfMemory;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        // Reads at most 1 MiB per call. A zero-byte read means the file ended before its reported
        // size, which is reported as ReadFailed instead of looping forever.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr) || read == 0) {
            return FileReadResult::ReadFailed;
        }
        done += read;
    }
    return FileReadResult::Read;
}
