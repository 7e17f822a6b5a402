/*
 * Checks a packed folder against the decrypted text of its Setup.eif. PackageChecker loads the
 * description and keeps its description-text findings. Run then checks the application files, the
 * data files, the screenshot and the language files in that order, turning each problem into a
 * FileFinding that names the file it concerns. The application pass fills listed_, which the
 * language-file pass reads, so that order matters. Every language file but the reference is
 * compared with the reference language's file, or with the first language file found when that one
 * is absent.
 */
#include "package_check.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <set>

#include "common/package_files.h"
#include "common/text.h"
#include "description/description_keys.h"
#include "description/setup_description.h"
#include "description_check.h"
#include "install/install_rules.h"
#include "language/language_file.h"
#include "language/remembered_language.h"
#include "language_check.h"
#include "package/package_signature.h"
#include "package_folder.h"
#include "packer_files.h"

namespace {

// The language the setup falls back to: the others are compared with it.
const wchar_t* const kReferenceLanguage = kDefaultLanguage;

// Assembles `length` bytes, lowest first, up to four of them; the caller keeps at + length within
// the data. The bytes 36 00 00 00 give 54.
uint32_t ReadLittleEndian(const std::string& bytes, size_t at, size_t length) {
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Windows finds "setup.SIG" as "Setup.sig": letter case does not count.
bool IsPackageSignature(const std::wstring& entry) {
    return ToUpperAscii(Utf8ToWide(SignedNameOfEntry(entry))) ==
           ToUpperAscii(kPackageSignatureFileName);
}

class PackageChecker {
public:
    // lines_ starts from an empty text because LineIndex has no default constructor. It is rebuilt
    // once LoadText has run, so ItemLine positions refer to the loaded description text. The
    // description-text findings are filed under Setup.eif's path.
    PackageChecker(const std::string& folder, const std::wstring& text)
        : folder_(folder),
          eif_(PathInFolder(folder, WideToUtf8(kDescriptionFileName))),
          lines_(std::wstring()) {
        description_.LoadText(text);
        lines_ = LineIndex(description_.GetDescriptionText());
        for (const Finding& finding : CheckDescriptionText(text))
            findings_.push_back({eif_, finding});
    }

    std::vector<FileFinding> Run() {
        CheckEntries(kKeyApplicationFiles, true);
        CheckEntries(kKeyDataFiles, false);
        CheckScreenshot();
        CheckLanguageFiles();
        return findings_;
    }

private:
    void Add(const std::string& file, int line, Severity severity, const std::string& message) {
        findings_.push_back({file, {line, 0, severity, message}});
    }

    // Starts at the position FindKey gives (a negative result counts as 0), skips whitespace, and
    // counts each item as one line further on from that line.
    int ItemLine(const std::wstring& key, size_t item) const {
        const std::wstring& text = description_.GetDescriptionText();
        size_t at = static_cast<size_t>(std::max(description_.FindKey(key), 0));
        while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
        return lines_.LineOf(at) + static_cast<int>(item);
    }

    void CheckEntries(const wchar_t* key, bool application) {
        std::wstring path, shortcut;
        size_t item = 0;
        // The increment advances both the description's iterator and the item counter. `continue`
        // still runs it, so removal-only entries keep later items on their right lines.
        for (bool more = application ? description_.GetFirstApplicationFile(path, shortcut)
                                     : description_.GetFirstDataFile(path, shortcut);
             more; more = application ? description_.GetNextApplicationFile(path, shortcut)
                                      : description_.GetNextDataFile(path, shortcut),
                  ++item) {
            const InstallEntry entry = ReadInstallEntry(path, shortcut, application);
            // Holds the install path of every application entry, removal-only ones included,
            // because it is filled before the skip.
            if (application) listed_.insert(entry.path);
            if (entry.removalOnly) continue;
            const std::string local = EntryPath(folder_, entry.sourcePath);
            const PathKind kind = KindOf(local);
            const int line = ItemLine(key, item);
            // Branch order: a folder entry that is no folder is an error, and a missing file named
            // like the signature is only a warning. An existing folder has its levels checked, and
            // any other entry that is not a file is an error, worded for a folder written without
            // a backslash or for a missing file.
            if (entry.isFolder && kind != PathKind::Folder) {
                Add(eif_, line, Severity::Error,
                    "the folder " + Quote(entry.sourcePath) + " is not in " + folder_ +
                        ": the install stops there");
            } else if (kind == PathKind::Missing && IsPackageSignature(entry.path)) {
                // Written last, once everything it lists is in place.
                Add(eif_, line, Severity::Warning,
                    "\"Setup.sig\" is not in " + folder_ +
                        " yet: sign the package last (eifpack sign-package)");
            } else if (entry.isFolder) {
                CheckFolderLevels(local, entry.sourcePath, line);
            } else if (!entry.isFolder && kind != PathKind::File) {
                Add(eif_, line, Severity::Error,
                    (kind == PathKind::Folder ? "the entry " + Quote(entry.path) +
                                                    " is a folder; write it with a trailing "
                                                    "backslash"
                                              : "the file " + Quote(entry.path) + " is not in " +
                                                    folder_ + ": the install stops there"));
            }
        }
    }

    // The setup copies a folder entry's top-level files and removes them again; what lies
    // deeper is neither installed nor removed.
    void CheckFolderLevels(const std::string& local, const std::wstring& entry, int line) {
        // Collects every name that is not a plain file, chiefly subfolders, joined by ", " for one
        // warning per folder entry.
        std::string deeper;
        for (const std::string& name : NamesIn(local)) {
            if (KindOf(PathInFolder(local, name)) == PathKind::File) continue;
            deeper += (deeper.empty() ? "" : ", ") + Quote(Utf8ToWide(name));
        }
        if (deeper.empty()) return;
        Add(eif_, line, Severity::Warning,
            "the folder " + Quote(entry) + " holds " + deeper +
                ", which the setup does not install: it copies a folder's files, not its "
                "subfolders");
    }

    void CheckScreenshot() {
        const std::wstring name = description_.GetScreenshotFilename();
        if (name.empty()) return;  // reported with the description
        std::string bytes;
        std::string why;
        const std::string path = EntryPath(folder_, name);
        // A screenshot that exists but cannot be read gets the same error as a missing one.
        if (KindOf(path) != PathKind::File || !ReadBytes(path, bytes)) {
            Add(eif_, ItemLine(kKeyApplicationScreenshot, 0), Severity::Error,
                "the screenshot " + Quote(name) + " is not in " + folder_ +
                    ": the setup cannot start without it");
        } else if (!IsShowablePicture(bytes, why)) {
            // This finding is filed under the picture's own path, with no line.
            Add(path, 0, Severity::Error, "the setup cannot show this screenshot: " + why);
        }
    }

    void CheckLanguageFiles() {
        std::vector<std::string> languageFiles;
        std::string reference;
        // Keeps every file whose name LanguageNameFromFileName accepts; a folder with such a name
        // is passed over.
        for (const std::string& name : NamesIn(folder_)) {
            std::wstring language;
            if (!LanguageNameFromFileName(Utf8ToWide(name), language)) continue;
            if (KindOf(PathInFolder(folder_, name)) != PathKind::File) continue;
            languageFiles.push_back(name);
            if (language == kReferenceLanguage) reference = name;
        }
        if (languageFiles.empty()) {
            Add(folder_, 0, Severity::Error,
                "no language file (\"" + WideToUtf8(LanguageFileName(L"<language>")) +
                    "\"): the setup cannot show its dialog");
            return;
        }
        // Without a file for the default language, the first language file in NamesIn order
        // becomes the reference. The reference is read once and reused for every other file.
        if (reference.empty()) reference = languageFiles.front();
        std::string referenceBytes;
        ReadBytes(PathInFolder(folder_, reference), referenceBytes);
        for (const std::string& name : languageFiles) {
            const std::string path = PathInFolder(folder_, name);
            // The lookup in listed_ matches the whole wide name exactly, letter case included.
            if (!listed_.count(Utf8ToWide(name))) {
                Add(eif_, ItemLine(kKeyApplicationFiles, 0), Severity::Error,
                    Quote(Utf8ToWide(name)) +
                        " is not among the [Application files]: the "
                        "installed setup program cannot show it");
            }
            std::string bytes;
            ReadBytes(path, bytes);
            std::vector<Finding> ignored;  // the reference is checked on its own turn
            const std::vector<Finding> found =
                name == reference ? CheckLanguageFile(bytes)
                                  : CheckLanguageFile(bytes, referenceBytes, ignored);
            for (const Finding& finding : found) findings_.push_back({path, finding});
        }
    }

    const std::string folder_;
    const std::string eif_;
    SetupDescription description_;
    LineIndex lines_;
    std::set<std::wstring> listed_;
    std::vector<FileFinding> findings_;
};

}  // namespace

bool IsShowablePicture(const std::string& bytes, std::string& why) {
    // A JPEG start marker, then the two GIF signatures, are accepted on their first bytes alone.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) return true;
    if (bytes.size() >= 6 &&
        (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0))
        return true;
    // A bitmap needs 26 bytes: its 14-byte file header plus the smallest, 12-byte, info header,
    // which covers the reads at offsets 2, 10 and 14.
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0) {
        why = "it is no Windows bitmap (BMP), JPEG or GIF";
        return false;
    }
    const uint32_t fileSize = ReadLittleEndian(bytes, 2, 4);
    const uint32_t pixelOffset = ReadLittleEndian(bytes, 10, 4);
    const uint32_t headerSize = ReadLittleEndian(bytes, 14, 4);
    // The header is cut short when the declared file size exceeds the data, or when the pixel data
    // would begin at or past its end.
    if (fileSize > bytes.size() || pixelOffset >= bytes.size()) {
        why = "the bitmap is cut short (its header promises more bytes than the file has)";
        return false;
    }
    // The accepted sizes are those of the known bitmap info header versions, from the 12-byte core
    // header to the 124-byte version 5 header.
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 108 && headerSize != 124) {
        why = "the bitmap header has an unknown size (" + std::to_string(headerSize) + ")";
        return false;
    }
    return true;
}

// Each call builds a fresh checker, so findings and listed entries never carry over between
// packages.
std::vector<FileFinding> CheckPackage(const std::string& folder, const std::wstring& description) {
    return PackageChecker(folder, description).Run();
}
