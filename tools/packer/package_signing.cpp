/*
 * Builds the list of files a package signature covers, each with a SHA-256 of its bytes.
 * ListPackageFiles parses the description, then feeds Collector the description file, every
 * top-level file whose name LanguageNameFromFileName accepts, the screenshot, and each application
 * or data entry that is not removal-only. Collector checks each name, reads and hashes the file,
 * and keys it by its lower-cased name, so duplicates collapse. Errors pile up in the caller's
 * vector and never stop the walk. ReadSigningKeyFile separately checks a key file for exactly 64
 * hex digits.
 */
#include "package_signing.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "common/package_files.h"
#include "common/text.h"
#include "description/setup_description.h"
#include "install/install_rules.h"
#include "language/language_file.h"
#include "package_folder.h"
#include "packer_files.h"

namespace {

// Holds a reference to the caller's error list, so the collector must not outlive that vector; the
// folder string is copied.
class Collector {
public:
    Collector(const std::string& folder, std::vector<std::string>& errors)
        : folder_(folder), errors_(errors) {}

    // `entry` as the description names it (backslashes), relative to the folder.
    void AddEntry(const std::wstring& entry) {
        // The signed name is what gets checked and read, while errors quote the entry as the
        // description wrote it.
        AddName(SignedNameOfEntry(entry), WideToUtf8(entry));
    }

    void AddFolderEntry(const std::wstring& entry) {
        const std::string name = SignedNameOfEntry(entry);
        if (!IsValidSignedName(name)) {
            errors_.push_back("\"" + WideToUtf8(entry) +
                              "\" is not a folder inside the package folder");
            return;
        }
        const std::string path = PathInFolder(folder_, name);
        if (KindOf(path) != PathKind::Folder) {
            errors_.push_back("the listed folder \"" + WideToUtf8(entry) + "\" is missing");
            return;
        }
        // Only files directly inside the folder are added, and subfolders are not walked; a folder
        // name N and a file a.txt give N/a.txt.
        for (const std::string& file : TopLevelFiles(path))
            AddName(name + "/" + file, name + "/" + file);
    }

    std::vector<SignedFile> Files() const {
        std::vector<SignedFile> files;
        // The list follows the map's keys, so it comes out sorted by lower-cased name, not in the
        // order entries were added.
        for (const auto& [key, file] : files_) files.push_back(file);
        return files;
    }

private:
    void AddName(const std::string& name, const std::string& shown) {
        if (!IsValidSignedName(name)) {
            errors_.push_back("\"" + shown + "\" is not a file inside the package folder");
            return;
        }
        // The signature file is skipped even when the description lists it.
        if (name == WideToUtf8(kPackageSignatureFileName)) return;
        // Windows finds "setup.EIF" as "Setup.eif": one entry per file, whatever the case.
        std::string key = name;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The first spelling wins: a later entry that differs only in case is ignored, even when
        // its own spelling would not be found.
        if (files_.count(key)) return;
        const std::string path = PathInFolder(folder_, name);
        std::string bytes;
        // KindOf follows links, so a link to a regular file is read; a folder, a missing path or a
        // read failure gives one error line.
        if (KindOf(path) != PathKind::File || !ReadBytes(path, bytes)) {
            errors_.push_back("the listed file \"" + shown + "\" is missing or cannot be read");
            return;
        }
        files_[key] = SignedFile{
            name, Sha256Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())};
    }

    const std::string folder_;
    std::vector<std::string>& errors_;
    std::map<std::string, SignedFile> files_;
};

}  // namespace

std::vector<SignedFile> ListPackageFiles(const std::string& folder, const std::wstring& description,
                                         std::vector<std::string>& errors) {
    SetupDescription setup;
    setup.LoadText(description);
    Collector collector(folder, errors);
    // The description file is always added first, although Files() reorders the result by key.
    collector.AddEntry(kDescriptionFileName);
    for (const std::string& name : TopLevelFiles(folder)) {
        std::wstring language;
        // Only whether the name parses as a language file matters; the language itself is
        // discarded.
        if (LanguageNameFromFileName(Utf8ToWide(name), language))
            collector.AddEntry(Utf8ToWide(name));
    }
    const std::wstring screenshot = setup.GetScreenshotFilename();
    if (!screenshot.empty()) collector.AddEntry(screenshot);

    std::wstring path, shortcut;
    for (bool more = setup.GetFirstApplicationFile(path, shortcut); more;
         more = setup.GetNextApplicationFile(path, shortcut)) {
        const InstallEntry entry = ReadInstallEntry(path, shortcut, true);
        if (entry.removalOnly) continue;
        if (entry.isFolder) {
            // Folder entries are located through sourcePath, file entries through path.
            collector.AddFolderEntry(entry.sourcePath);
        } else {
            collector.AddEntry(entry.path);
        }
    }
    for (bool more = setup.GetFirstDataFile(path, shortcut); more;
         more = setup.GetNextDataFile(path, shortcut)) {
        const InstallEntry entry = ReadInstallEntry(path, shortcut, false);
        if (!entry.removalOnly) collector.AddEntry(entry.path);
    }
    return collector.Files();
}

bool ReadSigningKeyFile(const std::string& path, std::string& keyHex, std::string& error) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) {
        error = "cannot read the key file " + path;
        return false;
    }
    std::string text;
    // Whitespace is dropped anywhere, not only around the digits, and letters are lower-cased, so
    // "AB 12..." becomes "ab12...".
    for (const char signedChar : bytes) {
        const unsigned char c = static_cast<unsigned char>(signedChar);
        if (!std::isspace(c)) text += static_cast<char>(std::tolower(c));
    }
    // The length is checked after stripping, so 64 hex digits split over several lines are
    // accepted.
    const bool hex = text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
                         return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                     });
    if (!hex) {
        error = "the key file " + path + " holds no package signing key (64 hex digits)";
        return false;
    }
    // keyHex is written only on success and is always lower case.
    keyHex = text;
    return true;
}
