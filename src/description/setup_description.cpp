/*
 * Loads the encrypted setup description, turns it into plain text and answers the installer's
 * questions about it by key. A load decrypts Setup.eif, widens the text, strips "//" comments and
 * then expands the "$name$" placeholders, in that order. The accessors read text_ through ItemsOf,
 * which splits the value block of a key into line items and caches them by name in itemIndex_;
 * every step that changes text_ clears that cache, since its offsets point into the old text.
 * installFolderSpans_ records where "$Install Folder$" values landed, so that the registry
 * settings can put a folder chosen by SetInstallFolder in their place. Each First/Next pair shares
 * a counter: First resets it, and Next reads the item it points at and moves it on.
 */
#include "description/setup_description.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "common/program_path.h"
#include "common/text.h"
#include "description/ansi_text.h"
#include "description/description_file.h"
#include "description/description_keys.h"
#include "package/signed_package.h"
#include "private_key.h"

bool SetupDescription::Load() {
    // Without the program's folder the name alone would be looked for in the current one.
    const std::wstring folder = GetProgramFolder();
    if (folder.empty()) return false;
    return LoadFile(folder + L"Setup.eif");
}

bool SetupDescription::Load(const std::wstring& folder, const SignedPackage& package) {
    if (folder.empty()) return false;
    std::vector<unsigned char> file;
    // The name is appended to the folder as it is, so the folder ends with a path separator;
    // anything but FileReadResult::Read fails the load before text_ is touched.
    if (ReadPackageFile(package, folder + L"Setup.eif", L"Setup.eif",
                        FileSharing::Exclusive, file) != FileReadResult::Read) {
        return false;
    }
    std::string plaintext;
    if (!DecryptDescriptionBytes(file, kSetupPrivateKeyHex, plaintext)) return false;
    return LoadText(AnsiToWide(plaintext));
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

// text_ is replaced at once, so from here on a failure never brings back the previous text: a
// failed expansion empties it, and a missing end marker leaves the new text in place.
bool SetupDescription::LoadText(const std::wstring& plaintext) {
    text_ = plaintext;
    itemIndex_.clear();
    installFolderSpans_.clear();
    StripComments();
    if (ExpandPlaceholders() != ExpansionOutcome::Expanded) {
        text_.clear();
        itemIndex_.clear();
        return false;
    }
    // The load counts only when the first line under "[End]" reads "End" itself, as in
    // "[End]\nEnd"; a text cut short before that fails here.
    return GetValue(kKeyEnd, 0) == kKeyEnd;
}

int SetupDescription::FindKey(const std::wstring& name) const {
    const std::wstring marker = L"[" + name + L"]";
    // The first marker wins, so a later "[name]" of the same key is never read; the result is the
    // offset just behind "]", or -1 when there is none.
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
    // The returned reference points into itemIndex_, which every load clears, so callers must not
    // hold it across a reload.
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
            // Example: behind "[A]" the text "\n x\n\ny\n[B]" trims to "x\n\ny", giving the items
            // "x", "" and "y"; an item keeps any white space within its line, such as a carriage
            // return before the line feed.
            size_t itemEnd = text_.find(L'\n', itemBegin);
            if (itemEnd == std::wstring::npos || itemEnd > end) itemEnd = end;
            items.push_back({itemBegin, itemEnd - itemBegin});
            itemBegin = itemEnd + 1;
        }
    }
    // An unknown name is cached too, as an empty list.
    return itemIndex_.emplace(name, std::move(items)).first->second;
}

void SetupDescription::StripComments() {
    // One pass: a comment runs from "//" up to, not including, the next line feed.
    std::wstring stripped;
    stripped.reserve(text_.size());
    size_t from = 0;
    // Example: "a // note\nb" becomes "a \nb"; the line feed stays, so the lines after a comment
    // keep their item numbers.
    for (size_t at = text_.find(L"//"); at != std::wstring::npos; at = text_.find(L"//", from)) {
        stripped.append(text_, from, at - from);
        from = text_.find(L'\n', at + 1);
        if (from == std::wstring::npos) from = text_.size();
    }
    stripped.append(text_, from, std::wstring::npos);
    text_.swap(stripped);
    itemIndex_.clear();
    installFolderSpans_.clear();
}

ExpansionOutcome SetupDescription::ExpandPlaceholders() {
    // Folder names are answered before any key lookup, so a "[Temp Folder]" key in the text never
    // supplies "$Temp Folder$".
    const FolderLookup folders = [this](const std::wstring& name, std::wstring& folder) {
        if (name == kFolderProgramFiles) {
            folder = folders_.programFiles;
        } else if (name == kFolderTemp) {
            folder = folders_.temp;
        } else if (name == kFolderDesktop) {
            folder = folders_.desktop;
        } else if (name == kFolderStartMenu) {
            folder = folders_.startMenu;
        } else {
            return false;
        }
        return true;
    };
    std::wstring expanded;
    std::vector<TextSpan> spans;
    const ExpansionOutcome outcome = ExpandPlaceholderText(text_, folders, expanded, spans);
    // On failure text_ is left unexpanded here; LoadText then empties it.
    if (outcome != ExpansionOutcome::Expanded) return outcome;
    text_.swap(expanded);
    installFolderSpans_.swap(spans);
    // The items cached so far point into the unexpanded text.
    itemIndex_.clear();
    return outcome;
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
    // An empty override means none: SetInstallFolder with an empty string brings back the
    // description's own value.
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
    // The first empty item ends the walk, so a blank line inside the list ends it too, and the
    // counter stays on that item.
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
    // Read by position, so that the parts can take the chosen folder where the default
    // one stands; the split itself is the default text's.
    const std::vector<ItemSpan>& items = ItemsOf(kKeyUninstallRegistrySettings);
    const auto present = [&](int32_t n) {
        return n >= 0 && static_cast<size_t>(n) < items.size() && items[n].length > 0;
    };
    if (!present(uninstallSettingCounter_)) return false;
    if (uninstallSettingCounter_ == 0) {
        // Item 0 is the key path; it comes out together with the first setting.
        keyPath =
            TrimWhiteSpace(TextWithChosenFolder(items[0].begin, items[0].begin + items[0].length));
        // keyPath is written on this first call only; later calls leave it as it is, so the caller
        // keeps it.
        uninstallSettingCounter_ = 1;
        if (!present(uninstallSettingCounter_)) return false;
    }
    const ItemSpan item = items[uninstallSettingCounter_];
    // The counter moves on before the item is parsed, so a malformed item makes this call return
    // false and the next call reads the item after it.
    ++uninstallSettingCounter_;
    const std::wstring text = text_.substr(item.begin, item.length);
    const size_t colon = text.find(L':');
    if (colon == std::wstring::npos) return false;
    type = TrimWhiteSpace(TextWithChosenFolder(item.begin, item.begin + colon));
    const size_t equals = text.find(L'=');
    // Example: "REG_SZ : DisplayName = $Application title$" gives the type "REG_SZ", the value
    // name "DisplayName" and the expanded title as data; an "=" before the colon or right behind
    // it fails, and any "=" after the first stays in the data.
    if (equals == std::wstring::npos || equals <= colon + 1) return false;
    valueName = TrimWhiteSpace(TextWithChosenFolder(item.begin + colon + 1, item.begin + equals));
    data = TrimWhiteSpace(TextWithChosenFolder(item.begin + equals + 1, item.begin + item.length));
    return true;
}

std::wstring SetupDescription::TextWithChosenFolder(size_t begin, size_t end) const {
    if (installFolderOverride_.empty()) return text_.substr(begin, end - begin);
    std::wstring result;
    size_t from = begin;
    // The spans are in text order, so a binary search finds the first one that begins at or behind
    // begin; spans that begin before the range are never replaced.
    const auto first = std::lower_bound(
        installFolderSpans_.begin(), installFolderSpans_.end(), begin,
        [](const TextSpan& span, size_t position) { return span.begin < position; });
    for (auto span = first; span != installFolderSpans_.end() && span->begin <= end; ++span) {
        // A span that reaches past the range is only partly inside it, so it stays as default text
        // and the walk stops there.
        if (span->end > end) break;
        result.append(text_, from, span->begin - from);
        // Example: for the range [5, 30) and a span [8, 20), the result is text_[5, 8), then the
        // chosen folder, then text_[20, 30).
        result += installFolderOverride_;
        from = span->end;
    }
    result.append(text_, from, end - from);
    return result;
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
    // The outputs are cleared first, so a false result never leaves the previous entry in them.
    path.clear();
    shortcut.clear();
    const std::wstring item = GetValue(key, counter);
    // An empty item ends the walk without moving the counter; a non-empty item whose path trims to
    // nothing, such as " : Tool", also gives false but moves the counter.
    if (item.empty()) return false;
    const size_t colon = item.find(L':');
    // Example: "bin\tool.exe : Tool" gives the path "bin\tool.exe" and the shortcut "Tool";
    // without a colon the whole item is the path and the shortcut stays empty.
    path = TrimWhiteSpace(item.substr(0, colon));
    const bool delivered = !path.empty();
    if (delivered && colon != std::wstring::npos) shortcut = TrimWhiteSpace(item.substr(colon + 1));
    ++counter;
    return delivered;
}
