/*
 * Loads a language file through ReadPackageFile, decodes and parses it into the table, and maps
 * read failures, allocation failures and a refused file onto LanguageLoadResult. The overload
 * without a package forwards with a default-constructed one. Listing the languages walks the
 * folder's "Text - *.csv" files and keeps the names the file-name rule accepts.
 */
#include "language/language_loader.h"

#include <windows.h>

#include <new>
#include <stdexcept>

#include "common/file_bytes.h"
#include "common/path_text.h"
#include "common/win_handles.h"
#include "language/language_file.h"

LanguageLoadResult LoadLanguageFile(const std::wstring& programFolder, const std::wstring& language,
                                    LanguageTable& table, uint32_t& missingFrom) {
    return LoadLanguageFile(programFolder, language, SignedPackage(), table, missingFrom);
}

LanguageLoadResult LoadLanguageFile(const std::wstring& programFolder, const std::wstring& language,
                                    const SignedPackage& package, LanguageTable& table,
                                    uint32_t& missingFrom) {
    const std::wstring name = LanguageFileName(language);
    std::vector<unsigned char> bytes;
    const FileReadResult read =
        ReadPackageFile(package, programFolder + name, name, FileSharing::ShareAll, bytes);
    // A file that cannot be opened leaves the table as it was; one that opens empties it.
    if (read == FileReadResult::CannotOpen) return LanguageLoadResult::CannotOpen;
    table.Clear();
    // A read failure after opening also counts as CannotOpen, but here the table has already been
    // emptied.
    switch (read) {
        case FileReadResult::Read:
            break;
        case FileReadResult::CannotOpen:
        case FileReadResult::ReadFailed:
            return LanguageLoadResult::CannotOpen;
        case FileReadResult::OutOfMemory:
            return LanguageLoadResult::OutOfMemory;
    }
    // Decoding and parsing allocate; a failure there, or a string growing past its largest size,
    // is reported as OutOfMemory and leaves the table with the lines parsed so far.
    try {
        const std::wstring text = DecodeLanguageBytes(bytes);
        // Assigning a fresh vector frees the storage, which clear() would keep, so the bytes and
        // the decoded text are not both held while parsing.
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
    // Without the program's folder nothing may be looked for (see GetProgramFolder).
    if (programFolder.empty()) return names;
    const std::wstring pattern = JoinPath(programFolder, kLanguageFilePattern);

    WIN32_FIND_DATAW entry;
    const UniqueFind find = MakeFindHandle(FindFirstFileW(pattern.c_str(), &entry));
    if (!find) return names;
    // FindFirstFileW already filled the first entry, so the loop looks at it before asking for the
    // next.
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring language;
        // The pattern matches without regard to case, but the name rule does not, so a ".CSV" file
        // is found here and then skipped.
        if (LanguageNameFromFileName(entry.cFileName, language)) names.push_back(language);
    } while (FindNextFileW(find.get(), &entry));
    return names;
}
