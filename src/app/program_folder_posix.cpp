/*
 * Reads the /proc/self/exe link to find the executable's folder, falling back to "./" when the
 * link cannot be read.
 */
#include <unistd.h>

#include "app/program_folder.h"
#include "common/text.h"

std::wstring GetProgramFolder() {
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return L"./";
    std::wstring full = Utf8ToWide(std::string(path, static_cast<size_t>(length)));
    return full.substr(0, full.rfind(L'/') + 1);
}
