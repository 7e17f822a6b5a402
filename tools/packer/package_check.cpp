#include "package_check.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <set>

#include "common/text.h"
#include "description/description_keys.h"
#include "description/setup_description.h"
#include "description_check.h"
#include "install/install_rules.h"
#include "language/language_file.h"
#include "language_check.h"

namespace {

const char kDescriptionFileName[] = "Setup.eif";
const wchar_t kReferenceLanguage[] = L"English";

uint32_t ReadLittleEndian(const std::string& bytes, size_t at, size_t length) {
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

enum class PathKind { Missing, File, Folder, Other };

PathKind KindOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return PathKind::Missing;
    if (S_ISREG(info.st_mode)) return PathKind::File;
    if (S_ISDIR(info.st_mode)) return PathKind::Folder;
    return PathKind::Other;
}

// An entry path of the description (backslashes) as a path on this machine.
std::string LocalPath(const std::string& folder, const std::wstring& entry) {
    std::string relative = WideToUtf8(entry);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return folder + "/" + relative;
}

std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    for (dirent* entry = readdir(dir); entry; entry = readdir(dir)) names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

class PackageChecker {
public:
    PackageChecker(const std::string& folder, const std::wstring& text)
        : folder_(folder), eif_(folder + "/" + kDescriptionFileName), lines_(std::wstring()) {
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

    int ItemLine(const std::wstring& key, size_t item) const {
        const std::wstring& text = description_.GetDescriptionText();
        size_t at = static_cast<size_t>(std::max(description_.FindKey(key), 0));
        while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
        return lines_.LineOf(at) + static_cast<int>(item);
    }

    void CheckEntries(const wchar_t* key, bool application) {
        std::wstring path, shortcut;
        size_t item = 0;
        for (bool more = application ? description_.GetFirstApplicationFile(path, shortcut)
                                     : description_.GetFirstDataFile(path, shortcut);
             more; more = application ? description_.GetNextApplicationFile(path, shortcut)
                                      : description_.GetNextDataFile(path, shortcut),
                  ++item) {
            const InstallEntry entry = ReadInstallEntry(path, shortcut, application);
            if (application) listed_.insert(entry.path);
            if (entry.removalOnly) continue;
            const PathKind kind = KindOf(LocalPath(folder_, entry.sourcePath));
            const int line = ItemLine(key, item);
            if (entry.isFolder && kind != PathKind::Folder) {
                Add(eif_, line, Severity::Error,
                    "the folder " + Quote(entry.sourcePath) + " is not in " + folder_ +
                        ": the install stops there");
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

    void CheckScreenshot() {
        const std::wstring name = description_.GetScreenshotFilename();
        if (name.empty()) return;  // reported with the description
        std::string bytes;
        std::string why;
        const std::string path = LocalPath(folder_, name);
        if (KindOf(path) != PathKind::File || !ReadFileBytes(path, bytes)) {
            Add(eif_, ItemLine(kKeyApplicationScreenshot, 0), Severity::Error,
                "the screenshot " + Quote(name) + " is not in " + folder_ +
                    ": the setup cannot start without it");
        } else if (!IsShowablePicture(bytes, why)) {
            Add(path, 0, Severity::Error, "the setup cannot show this screenshot: " + why);
        }
    }

    void CheckLanguageFiles() {
        std::vector<std::string> languageFiles;
        std::string reference;
        for (const std::string& name : FileNames(folder_)) {
            std::wstring language;
            if (!LanguageNameFromFileName(Utf8ToWide(name), language)) continue;
            if (KindOf(folder_ + "/" + name) != PathKind::File) continue;
            languageFiles.push_back(name);
            if (language == kReferenceLanguage) reference = name;
        }
        if (languageFiles.empty()) {
            Add(folder_, 0, Severity::Error,
                "no language file (\"Text - <language>.csv\"): the setup cannot show its dialog");
            return;
        }
        if (reference.empty()) reference = languageFiles.front();
        std::string referenceBytes;
        ReadFileBytes(folder_ + "/" + reference, referenceBytes);
        for (const std::string& name : languageFiles) {
            const std::string path = folder_ + "/" + name;
            if (!listed_.count(Utf8ToWide(name))) {
                Add(eif_, ItemLine(kKeyApplicationFiles, 0), Severity::Error,
                    Quote(Utf8ToWide(name)) +
                        " is not among the [Application files]: the "
                        "installed setup program cannot show it");
            }
            std::string bytes;
            ReadFileBytes(path, bytes);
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
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) return true;
    if (bytes.size() >= 6 &&
        (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0))
        return true;
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0) {
        why = "it is no Windows bitmap (BMP), JPEG or GIF";
        return false;
    }
    const uint32_t fileSize = ReadLittleEndian(bytes, 2, 4);
    const uint32_t pixelOffset = ReadLittleEndian(bytes, 10, 4);
    const uint32_t headerSize = ReadLittleEndian(bytes, 14, 4);
    if (fileSize > bytes.size() || pixelOffset >= bytes.size()) {
        why = "the bitmap is cut short (its header promises more bytes than the file has)";
        return false;
    }
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 108 && headerSize != 124) {
        why = "the bitmap header has an unknown size (" + std::to_string(headerSize) + ")";
        return false;
    }
    return true;
}

std::vector<FileFinding> CheckPackage(const std::string& folder, const std::wstring& description) {
    return PackageChecker(folder, description).Run();
}
