#include "language/language_loader.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "common/win_handles.h"
#include "language/language_file.h"

namespace {

enum class ReadResult { Read, Failed, OutOfMemory };

ReadResult ReadOpenFile(HANDLE file, std::vector<unsigned char>& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) return ReadResult::Failed;
    if (static_cast<unsigned long long>(size.QuadPart) > bytes.max_size()) {
        return ReadResult::OutOfMemory;
    }
    try {
        bytes.assign(static_cast<size_t>(size.QuadPart), 0);
    } catch (const std::bad_alloc&) {
        return ReadResult::OutOfMemory;
    } catch (const std::length_error&) {
        return ReadResult::OutOfMemory;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!ReadFile(file, bytes.data() + done, chunk, &read, nullptr) || read == 0) {
            return ReadResult::Failed;
        }
        done += read;
    }
    return ReadResult::Read;
}

}  // namespace

LanguageLoadResult LoadLanguageFile(const std::wstring& programFolder, const std::wstring& language,
                                    LanguageTable& table, uint32_t& missingFrom) {
    const std::wstring path = programFolder + L"Text - " + language + L".csv";
    const UniqueHandle file =
        MakeFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LanguageLoadResult::CannotOpen;

    table.Clear();
    std::vector<unsigned char> bytes;
    switch (ReadOpenFile(file.get(), bytes)) {
        case ReadResult::Read:
            break;
        case ReadResult::Failed:
            return LanguageLoadResult::CannotOpen;
        case ReadResult::OutOfMemory:
            return LanguageLoadResult::OutOfMemory;
    }
    try {
        const std::wstring text = DecodeLanguageBytes(bytes);
        bytes = std::vector<unsigned char>();  // the decoded copy is all that is needed now
        return ParseLanguageText(text, table, missingFrom) ? LanguageLoadResult::Loaded
                                                           : LanguageLoadResult::TooManyMissing;
    } catch (const std::bad_alloc&) {
        return LanguageLoadResult::OutOfMemory;
    } catch (const std::length_error&) {
        return LanguageLoadResult::OutOfMemory;
    }
}

std::vector<std::wstring> FindLanguageNames(const std::wstring& programFolder) {
    std::vector<std::wstring> names;
    std::wstring pattern = programFolder;
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += L"Text - *.csv";

    WIN32_FIND_DATAW entry;
    const UniqueFind find = MakeFindHandle(FindFirstFileW(pattern.c_str(), &entry));
    if (!find) return names;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring language;
        if (LanguageNameFromFileName(entry.cFileName, language)) names.push_back(language);
    } while (FindNextFileW(find.get(), &entry));
    return names;
}
