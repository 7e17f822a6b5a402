/*
 * Loops WriteFile in chunks of at most 1 GiB and advances by whatever each call reports, so a
 * short write continues where it stopped.
 */
#include "common/file_write.h"

bool WriteAllBytes(HANDLE file, const void* data, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // A DWORD counts the bytes of one call.
        const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, at, chunk, &written, nullptr) || written == 0) return false;
        at += written;
        size -= written;
    }
    return true;
}
