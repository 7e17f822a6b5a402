// Writing bytes to an open file to their end. Windows only.
#pragma once

#include <windows.h>

#include <cstddef>

// Writes all `size` bytes at the file's position, as many calls as it takes; false when a
// write fails or writes nothing.
bool WriteAllBytes(HANDLE file, const void* data, std::size_t size);
