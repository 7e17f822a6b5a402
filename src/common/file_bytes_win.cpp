#include <algorithm>
#include <new>

#include "common/file_bytes.h"
#include "common/win_handles.h"

bool ReadWholeFile(const std::wstring& path, FileSharing sharing, std::vector<unsigned char>& bytes) {
    const DWORD shareMode =
        sharing == FileSharing::ShareAll ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;
    UniqueHandle file = MakeFileHandle(CreateFileW(path.c_str(), GENERIC_READ, shareMode, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || size.QuadPart > 0x7FFFFFFF) return false;
    try {
        bytes.assign(static_cast<size_t>(size.QuadPart), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr) || read == 0) return false;
        done += read;
    }
    return true;
}
