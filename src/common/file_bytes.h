// Reading a whole file into memory. Portable interface; the Windows half opens the
// file with CreateFileW, the native half with the C library (path as UTF-8).
#pragma once

#include <string>
#include <vector>

enum class FileSharing {
    Exclusive,  // no other opener may read or write meanwhile
    ShareAll,   // other processes may read and write meanwhile
};

enum class FileReadResult {
    Read,
    CannotOpen,   // the file is not there or may not be opened
    ReadFailed,   // opened, but its size or its bytes could not be read
    OutOfMemory,  // its bytes cannot be held in memory
};

// The whole file into `bytes`; on any result but Read the bytes are not to be used.
FileReadResult ReadFileBytes(const std::wstring& path, FileSharing sharing,
                             std::vector<unsigned char>& bytes);

// The same, true only when the whole file was read.
inline bool ReadWholeFile(const std::wstring& path, FileSharing sharing,
                          std::vector<unsigned char>& bytes) {
    return ReadFileBytes(path, sharing, bytes) == FileReadResult::Read;
}
