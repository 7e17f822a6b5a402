/*
 * Reads a whole file with C stdio, converting the path to UTF-8. The sharing mode is ignored. The
 * size comes from seeking to the end and using ftell.
 */
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>

#include "common/file_bytes.h"
#include "common/text.h"

FileReadResult ReadFileBytes(const std::wstring& path, FileSharing,
                             std::vector<unsigned char>& bytes) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(WideToUtf8(path).c_str(), "rb"),
                                               &std::fclose);
    if (!file) return FileReadResult::CannotOpen;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return FileReadResult::ReadFailed;
    const long length = std::ftell(file.get());
    if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return FileReadResult::ReadFailed;
    try {
        // A length that is too large for a vector shows up as length_error, and one that cannot be
        // allocated as bad_alloc. Both are reported as OutOfMemory.
        bytes.assign(static_cast<size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        return FileReadResult::OutOfMemory;
    } catch (const std::length_error&) {
        return FileReadResult::OutOfMemory;
    }
    // For an empty file the fread is skipped, and the result is an empty vector.
    if (length > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return FileReadResult::ReadFailed;
    }
    return FileReadResult::Read;
}
