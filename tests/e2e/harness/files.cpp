// Files, folders and the package copy of the end-to-end harness.
#include <cwctype>
#include <vector>

#include "e2e_package_dir.h"
#include "harness.h"

namespace e2e {

// Environment variable SETUP_E2E_PACKAGE_DIR wins over the compile definition. A length of 0
// (unset or empty) falls back to the definition. So does a length above MAX_PATH, which is the
// size the call asks for when the value would not fit in the buffer.
std::wstring PackageFolder() {
    wchar_t value[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(L"SETUP_E2E_PACKAGE_DIR", value, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH) return value;
    return SETUP_E2E_PACKAGE_DIR;
}

// Same rule as PackageFolder, here with SETUP_E2E_BUNDLE: an unset, empty or overlong variable
// falls back to the compile definition.
std::wstring BundlePath() {
    wchar_t value[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(L"SETUP_E2E_BUNDLE", value, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH) return value;
    return SETUP_E2E_BUNDLE;
}

// The && chain stops at the first failure, so the bundle is only written into a freshly emptied
// and recreated folder. The copy's destructor still removes whatever is left.
bool LeaveBundleOnly(const PackageCopy& copy, const std::string& bundle) {
    return RemoveFolderTree(copy.Folder()) && CreateFolderTree(copy.Folder()) &&
           WriteBytes(copy.SetupPath(), bundle);
}

// rfind with position 0 only compares at the start, so this is a prefix test. For example,
// "VaroreSetup-1a2b" matches but "old-VaroreSetup-x" does not.
std::vector<std::wstring> ExtractedBundleFolders() {
    std::vector<std::wstring> found;
    for (const std::wstring& name : FolderNames(TempFolder())) {
        if (name.rfind(L"VaroreSetup-", 0) == 0) found.push_back(name);
    }
    return found;
}

PackageCopy::PackageCopy(const std::wstring& name, const std::wstring& folder)
    : folder_(folder.empty() ? TempFolder() + L"setup-e2e\\" + name : folder) {
    // Removing first keeps files of an earlier run at the same path out of the copy.
    RemoveFolderTree(folder_);
    // The copy only counts as made when Setup.exe is there afterwards, not just when the copy call
    // succeeded.
    ok_ = CopyFolderTree(PackageFolder(), folder_) && FileExists(SetupPath());
}

PackageCopy::~PackageCopy() {
    RemoveFolderTree(folder_);
}

bool PackageCopy::RemoveFile(const std::wstring& name) const {
    return DeleteFileW(Path(name).c_str()) != 0;
}

bool PackageCopy::WriteFile(const std::wstring& name, const std::string& bytes) const {
    return WriteBytes(Path(name), bytes);
}

// The result has no trailing backslash. For example, C:\tests\e2e.exe gives C:\tests.
std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    const std::wstring program(path, length);
    return program.substr(0, program.find_last_of(L'\\'));
}

std::vector<std::wstring> ReadLanguageLines(const std::wstring& path) {
    std::string bytes;
    std::vector<std::wstring> lines;
    if (!ReadBytes(path, bytes)) return lines;
    std::wstring text;
    // Bytes starting FF FE are read as UTF-16LE, two bytes per character, with an odd trailing
    // byte dropped. Anything else is taken one byte per character.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
    } else {
        for (const char byte : bytes)
            text += static_cast<wchar_t>(static_cast<unsigned char>(byte));
    }
    // The text is split on '\n'. A '\r' left at the end is cut off as a text delimiter below.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        start = end + 1;
        // Every digit before the first ';' or tab forms the number; other characters are skipped.
        // Lines with no separator or no digit are ignored. For example, "12;  Hello ;x\r" gives
        // index 12 = "Hello".
        const size_t separator = line.find_first_of(L";\t");
        if (separator == std::wstring::npos) continue;
        std::wstring digits;
        for (size_t i = 0; i < separator; ++i) {
            if (line[i] >= L'0' && line[i] <= L'9') digits += line[i];
        }
        if (digits.empty()) continue;
        const size_t number = std::stoul(digits);
        size_t textEnd = line.find_first_of(L";\t\r", separator + 1);
        if (textEnd == std::wstring::npos) textEnd = line.size();
        std::wstring value = line.substr(separator + 1, textEnd - separator - 1);
        while (!value.empty() && std::iswspace(value.back())) value.pop_back();
        while (!value.empty() && std::iswspace(value.front())) value.erase(0, 1);
        // Gaps stay empty strings, and a repeated number overwrites the earlier text.
        if (lines.size() <= number) lines.resize(number + 1);
        lines[number] = value;
    }
    return lines;
}

}  // namespace e2e
