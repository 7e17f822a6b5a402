// The command-line step on any text: no crash, and the options it reports agree with
// the text it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/text.h"
#include "system/command_line.h"

namespace {

// Bytes as text: with an odd first byte the rest is UTF-16LE (any code unit, so the
// white-space trimming meets every character), otherwise one character per byte.
std::wstring ToText(const uint8_t* data, size_t size) {
    std::wstring text;
    if (size > 0 && (data[0] & 1) != 0) {
        for (size_t i = 1; i + 1 < size; i += 2)
            text.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
    } else {
        for (size_t i = 1; i < size; ++i) text.push_back(static_cast<wchar_t>(data[i]));
    }
    return text;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring commandLine = ToText(data, size);
    const CommandLineOptions options = ParseCommandLine(commandLine);

    const std::wstring upper = ToUpperAscii(commandLine);
    // Trailing white space is cut before the search, so it can only hide an option
    // that the untrimmed text shows, never make one up.
    if (options.postUninstall) Require(upper.find(L"-UNINSTALL") != std::wstring::npos);
    if (options.fromTemp) {
        Require(options.postUninstall);
        Require(upper.find(L"-UNINSTALLFROMTEMP") != std::wstring::npos);
    } else {
        Require(options.installFolder.empty());
    }
    // The folder is text from between the quotes, upper-cased.
    Require(options.installFolder.find(L'"') == std::wstring::npos);
    Require(ToUpperAscii(options.installFolder) == options.installFolder);
    if (!options.installFolder.empty())
        Require(upper.find(options.installFolder) != std::wstring::npos);
    return 0;
}
