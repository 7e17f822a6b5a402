// Reading a whole file into memory. Portable interface; the Windows half opens the
// file with CreateFileW, the native half with the C library (path as UTF-8).
#pragma once

#include <string>
#include <vector>

enum class FileSharing {
    Exclusive,  // no other opener may read or write meanwhile
    ShareAll,   // other processes may read and write meanwhile
};

// False when the file cannot be opened or read, or its bytes cannot be held in memory.
bool ReadWholeFile(const std::wstring& path, FileSharing sharing, std::vector<unsigned char>& bytes);
