#include "description/setup_description.h"

#include <cwctype>
#include <vector>

#include "common/program_path.h"
#include "common/text.h"
#include "description/ansi_text.h"
#include "description/description_file.h"
#include "description/description_keys.h"
#include "private_key.h"

namespace {

// Limits that keep a hostile or broken description from exhausting memory or time
// while its placeholders are expanded, both measured from the text's own size so that
// a large description expands like a small one. A real description stays far below.
constexpr size_t kMaxExpansionGrowth = size_t{1} << 18;  // code units added in all
constexpr size_t kBaseExpansionWork = size_t{1} << 24;   // code units touched in all,
constexpr size_t kExpansionWorkPerUnit = 256;            // plus this per unit of text

// A key's value or a folder inserted by the expansion, and the text it now occupies.
struct InsertedRange {
    std::wstring name;
    size_t begin;
    size_t end;
};

}  // namespace

bool SetupDescription::Load() {
    return LoadFile(GetProgramFolder() + L"Setup.eif");
}

bool SetupDescription::LoadFile(const std::wstring& path) {
    return LoadFile(path, kSetupPrivateKeyHex);
}

bool SetupDescription::LoadFile(const std::wstring& path, const std::string& privateKeyHex) {
    std::string plaintext;
    // Without a buffer the previous text stays, as a failed load changes nothing.
    if (!DecryptDescriptionFile(path, privateKeyHex, plaintext)) return false;
    return LoadText(AnsiToWide(plaintext));
}

bool SetupDescription::LoadText(const std::wstring& plaintext) {
    text_ = plaintext;
    itemIndex_.clear();
    StripComments();
    ExpandPlaceholders();
    return GetValue(kKeyEnd, 0) == kKeyEnd;
}

int SetupDescription::FindKey(const std::wstring& name) const {
    const std::wstring marker = L"[" + name + L"]";
    const size_t at = text_.find(marker);
    if (at == std::wstring::npos) return -1;
    return static_cast<int>(at + marker.size());
}

std::wstring SetupDescription::GetValue(const std::wstring& name, int item) const {
    if (item < 0) return std::wstring();
    const std::vector<ItemSpan>& items = ItemsOf(name);
    if (static_cast<size_t>(item) >= items.size()) return std::wstring();
    return text_.substr(items[item].begin, items[item].length);
}

const std::vector<SetupDescription::ItemSpan>& SetupDescription::ItemsOf(
    const std::wstring& name) const {
    const auto cached = itemIndex_.find(name);
    if (cached != itemIndex_.end()) return cached->second;

    std::vector<ItemSpan> items;
    const int key = FindKey(name);
    if (key >= 0) {
        // The value block runs up to the next "[", trimmed at the start, then at the end.
        size_t begin = static_cast<size_t>(key);
        size_t end = text_.find(L'[', begin);
        if (end == std::wstring::npos) end = text_.size();
        while (begin < end && std::iswspace(static_cast<wint_t>(text_[begin]))) ++begin;
        while (end > begin && std::iswspace(static_cast<wint_t>(text_[end - 1]))) --end;
        // Item i starts one behind the end of item i - 1 and ends at the next line feed;
        // a blank line is an empty item that still takes its number.
        for (size_t itemBegin = begin; itemBegin < end;) {
            size_t itemEnd = text_.find(L'\n', itemBegin);
            if (itemEnd == std::wstring::npos || itemEnd > end) itemEnd = end;
            items.push_back({itemBegin, itemEnd - itemBegin});
            itemBegin = itemEnd + 1;
        }
    }
    return itemIndex_.emplace(name, std::move(items)).first->second;
}

void SetupDescription::StripComments() {
    // One pass: a comment runs from "//" up to, not including, the next line feed.
    std::wstring stripped;
    stripped.reserve(text_.size());
    size_t from = 0;
    for (size_t at = text_.find(L"//"); at != std::wstring::npos; at = text_.find(L"//", from)) {
        stripped.append(text_, from, at - from);
        from = text_.find(L'\n', at + 1);
        if (from == std::wstring::npos) from = text_.size();
    }
    stripped.append(text_, from, std::wstring::npos);
    text_.swap(stripped);
    itemIndex_.clear();
}

// Replaces every "$name$" once, going on at the start of each inserted value, so that
// placeholders inside values are expanded where they land.
//
// A value that names itself, directly or through other keys, would never end. Each
// inserted value therefore remembers its name and the text it occupies; a placeholder
// that begins inside the value of the same name (or of an enclosing one) is a cycle and
// becomes empty text. The length and work limits end exponential but acyclic nesting;
// beyond the work limit the rest of the text stays as it is.
void SetupDescription::ExpandPlaceholders() {
    std::vector<InsertedRange> open;  // nested: each one lies inside the one before it
    const size_t maxLength = text_.size() + kMaxExpansionGrowth;
    const size_t maxWork = kBaseExpansionWork + kExpansionWorkPerUnit * text_.size();
    size_t work = 0;
    size_t p = text_.find(L'$');
    while (p != std::wstring::npos) {
        const size_t q = text_.find(L'$', p + 1);
        if (q == std::wstring::npos) break;
        work += text_.size();
        if (work > maxWork) break;

        while (!open.empty() && open.back().end <= p) open.pop_back();
        const std::wstring name = text_.substr(p + 1, q - p - 1);
        bool cycle = false;
        for (const InsertedRange& range : open) cycle = cycle || range.name == name;

        std::wstring value;
        if (!cycle) {
            if (name == L"Program Files Folder") {
                value = GetProgramFilesFolder();
            } else if (name == L"Temp Folder") {
                value = GetTempFolder();
            } else if (name == L"Desktop Folder") {
                value = GetDesktopFolder();
            } else if (name == L"Startmenu Folder") {
                value = GetStartMenuFolder();
            } else {
                value = GetValue(name, 0);
            }
        }
        const size_t removed = q - p + 1;
        if (text_.size() - removed + value.size() > maxLength) value.clear();

        text_.replace(p, removed, value);
        itemIndex_.clear();
        // Ranges that end inside the placeholder now end with the inserted value: the
        // placeholder began inside them, so what replaces it belongs to them.
        for (InsertedRange& range : open) {
            range.end = range.end > q ? range.end - removed + value.size() : p + value.size();
        }
        if (!value.empty()) open.push_back({name, p, p + value.size()});
        p = text_.find(L'$', p);
    }
}

std::wstring SetupDescription::GetApplicationTitle() const {
    return GetValue(kKeyApplicationTitle, 0);
}
std::wstring SetupDescription::GetApplicationVersionShort() const {
    return GetValue(kKeyApplicationVersionShort, 0);
}
std::wstring SetupDescription::GetApplicationVersionLong() const {
    return GetValue(kKeyApplicationVersionLong, 0);
}
std::wstring SetupDescription::GetScreenshotPath() const {
    return GetProgramFolder() + GetScreenshotFilename();
}
std::wstring SetupDescription::GetScreenshotFilename() const {
    return GetValue(kKeyApplicationScreenshot, 0);
}
std::wstring SetupDescription::GetWebsiteHome() const {
    return GetValue(kKeyWebsiteHome, 0);
}
std::wstring SetupDescription::GetEmail() const {
    return GetValue(kKeyEmail, 0);
}
std::wstring SetupDescription::GetPublisher() const {
    return GetValue(kKeyPublisher, 0);
}
std::wstring SetupDescription::GetSetupDialogTitle() const {
    return GetValue(kKeySetupDialogTitle, 0);
}
std::wstring SetupDescription::GetInstallFolder() const {
    return installFolderOverride_.empty() ? GetValue(kKeyInstallFolder, 0) : installFolderOverride_;
}
std::wstring SetupDescription::GetSetupFilename() const {
    return GetValue(kKeySetupFilename, 0);
}
std::wstring SetupDescription::GetApplicationFilename() const {
    return GetValue(kKeyApplicationFilename, 0);
}
std::wstring SetupDescription::GetAcrobatFilename() const {
    return GetValue(kKeyAcrobatFilename, 0);
}
std::wstring SetupDescription::GetAcrobatVersion() const {
    return GetValue(kKeyAcrobatVersion, 0);
}
std::wstring SetupDescription::GetLanguageRegKey() const {
    return GetValue(kKeyLanguageRegKey, 0);
}

void SetupDescription::SetInstallFolder(const std::wstring& folder) {
    installFolderOverride_ = folder;
}

bool SetupDescription::GetFirstRegistryValueToUninstall(std::wstring& item) {
    uninstallValueCounter_ = 0;
    return GetNextRegistryValueToUninstall(item);
}

bool SetupDescription::GetNextRegistryValueToUninstall(std::wstring& item) {
    item = GetValue(kKeyRegistryValuesToUninstall, uninstallValueCounter_);
    if (item.empty()) return false;
    ++uninstallValueCounter_;
    return true;
}

bool SetupDescription::GetFirstUninstallRegistrySetting(std::wstring& type, std::wstring& keyPath,
                                                        std::wstring& valueName,
                                                        std::wstring& data) {
    uninstallSettingCounter_ = 0;
    return GetNextUninstallRegistrySetting(type, keyPath, valueName, data);
}

bool SetupDescription::GetNextUninstallRegistrySetting(std::wstring& type, std::wstring& keyPath,
                                                       std::wstring& valueName,
                                                       std::wstring& data) {
    std::wstring item = GetValue(kKeyUninstallRegistrySettings, uninstallSettingCounter_);
    if (item.empty()) return false;
    if (uninstallSettingCounter_ == 0) {
        // Item 0 is the key path; it comes out together with the first setting.
        keyPath = TrimWhiteSpace(item);
        uninstallSettingCounter_ = 1;
        item = GetValue(kKeyUninstallRegistrySettings, uninstallSettingCounter_);
        if (item.empty()) return false;
    }
    ++uninstallSettingCounter_;
    const size_t colon = item.find(L':');
    if (colon == std::wstring::npos) return false;
    type = TrimWhiteSpace(item.substr(0, colon));
    const size_t equals = item.find(L'=');
    if (equals == std::wstring::npos || equals <= colon + 1) return false;
    valueName = TrimWhiteSpace(item.substr(colon + 1, equals - colon - 1));
    data = TrimWhiteSpace(item.substr(equals + 1));
    return true;
}

bool SetupDescription::GetFirstApplicationFile(std::wstring& path, std::wstring& shortcut) {
    applicationFileCounter_ = 0;
    return GetNextApplicationFile(path, shortcut);
}

bool SetupDescription::GetNextApplicationFile(std::wstring& path, std::wstring& shortcut) {
    return GetNextFileEntry(kKeyApplicationFiles, applicationFileCounter_, path, shortcut);
}

bool SetupDescription::GetFirstDataFile(std::wstring& path, std::wstring& shortcut) {
    dataFileCounter_ = 0;
    return GetNextDataFile(path, shortcut);
}

bool SetupDescription::GetNextDataFile(std::wstring& path, std::wstring& shortcut) {
    return GetNextFileEntry(kKeyDataFiles, dataFileCounter_, path, shortcut);
}

bool SetupDescription::GetNextFileEntry(const wchar_t* key, int32_t& counter, std::wstring& path,
                                        std::wstring& shortcut) {
    path.clear();
    shortcut.clear();
    const std::wstring item = GetValue(key, counter);
    if (item.empty()) return false;
    const size_t colon = item.find(L':');
    path = TrimWhiteSpace(item.substr(0, colon));
    const bool delivered = !path.empty();
    if (delivered && colon != std::wstring::npos) shortcut = TrimWhiteSpace(item.substr(colon + 1));
    ++counter;
    return delivered;
}
