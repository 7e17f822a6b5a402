// The setup description: the decrypted, keyed text of Setup.eif with its key
// lookup, list iterators and install-folder override. Portable: the folders that its
// placeholders name are given to it (SetShellFolders); it asks the platform nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/shell_folders.h"
#include "description/placeholder_expansion.h"

class SignedPackage;

class SetupDescription {
public:
    SetupDescription() = default;
    explicit SetupDescription(ShellFolders folders) : folders_(std::move(folders)) {}

    // The folders the placeholders "$Program Files Folder$", "$Temp Folder$", "$Desktop
    // Folder$" and "$Startmenu Folder$" stand for in the loads and expansions after this;
    // all empty (the placeholders vanish) until set.
    void SetShellFolders(const ShellFolders& folders) { folders_ = folders; }

    // Reads GetProgramFolder() + "Setup.eif", decrypts it, strips comments, expands
    // placeholders and checks that the key "End" has the value "End".
    bool Load();
    // The same from the folder (with its trailing backslash), reading Setup.eif once and,
    // with the package on, using its bytes only when they match their hash in Setup.sig.
    bool Load(const std::wstring& folder, const SignedPackage& package);
    // The same for a file at any path, with the program's key or another one (the
    // packer's check and the tests use their own keys).
    bool LoadFile(const std::wstring& path);
    bool LoadFile(const std::wstring& path, const std::string& privateKeyHex);
    // The steps after the decryption: takes the plaintext as the description text,
    // strips comments, expands placeholders and runs the "End" check. A placeholder cycle
    // or an expansion beyond its bound fails the load and leaves the text empty: the
    // description is never used with values left out or unexpanded.
    bool LoadText(const std::wstring& plaintext);

    const std::wstring& GetDescriptionText() const { return text_; }
    // Sets the text as it stands, without any of the load steps (for checks and tests).
    void SetDescriptionText(const std::wstring& text) {
        text_ = text;
        itemIndex_.clear();
        installFolderSpans_.clear();
    }

    // Position just behind "[" + name + "]" at its first occurrence, or -1.
    int FindKey(const std::wstring& name) const;
    // Item `item` (0 = first) of the key's trimmed value block; empty when absent.
    std::wstring GetValue(const std::wstring& name, int item) const;
    // Number of items (lines) in the key's trimmed value block, blank ones included.
    size_t GetItemCount(const std::wstring& name) const { return ItemsOf(name).size(); }
    void StripComments();
    // Replaces each "$name$" by a folder or by item 0 of the named key
    // (placeholder_expansion.h). On a cycle or beyond the bound the text stays as it was.
    ExpansionOutcome ExpandPlaceholders();

    std::wstring GetApplicationTitle() const;
    std::wstring GetApplicationVersionShort() const;
    std::wstring GetApplicationVersionLong() const;
    std::wstring GetScreenshotFilename() const;
    std::wstring GetWebsiteHome() const;
    std::wstring GetEmail() const;
    std::wstring GetPublisher() const;
    std::wstring GetSetupDialogTitle() const;
    std::wstring GetInstallFolder() const;
    std::wstring GetSetupFilename() const;
    std::wstring GetApplicationFilename() const;
    std::wstring GetAcrobatFilename() const;
    std::wstring GetAcrobatVersion() const;
    std::wstring GetLanguageRegKey() const;

    // The folder the user chose; empty returns GetInstallFolder to "Install Folder". The
    // registry settings follow it: where a "$Install Folder$" placeholder put the default
    // folder, they hold the chosen one, as it stands (never scanned for placeholders).
    void SetInstallFolder(const std::wstring& folder);

    // List iterators: the start operation resets its counter and does what the step does.
    bool GetFirstRegistryValueToUninstall(std::wstring& item);
    bool GetNextRegistryValueToUninstall(std::wstring& item);
    bool GetFirstUninstallRegistrySetting(std::wstring& type, std::wstring& keyPath,
                                          std::wstring& valueName, std::wstring& data);
    bool GetNextUninstallRegistrySetting(std::wstring& type, std::wstring& keyPath,
                                         std::wstring& valueName, std::wstring& data);
    bool GetFirstApplicationFile(std::wstring& path, std::wstring& shortcut);
    bool GetNextApplicationFile(std::wstring& path, std::wstring& shortcut);
    bool GetFirstDataFile(std::wstring& path, std::wstring& shortcut);
    bool GetNextDataFile(std::wstring& path, std::wstring& shortcut);

private:
    // Where an item of a key's trimmed value block lies in the description text.
    struct ItemSpan {
        size_t begin;
        size_t length;
    };
    // The items of a key, found once per key and kept until the text changes: reading
    // a list item by item would otherwise walk the whole block again for every item.
    const std::vector<ItemSpan>& ItemsOf(const std::wstring& name) const;

    bool GetNextFileEntry(const wchar_t* key, int32_t& counter, std::wstring& path,
                          std::wstring& shortcut);
    // text_[begin, end) with every "Install Folder" span inside it replaced by the chosen
    // folder, when there is one.
    std::wstring TextWithChosenFolder(size_t begin, size_t end) const;

    ShellFolders folders_;
    std::wstring text_;
    int32_t uninstallSettingCounter_ = 0;
    int32_t applicationFileCounter_ = 0;
    int32_t dataFileCounter_ = 0;
    int32_t uninstallValueCounter_ = 0;
    std::wstring installFolderOverride_;
    std::vector<TextSpan> installFolderSpans_;  // in text order, from the expansion
    mutable std::map<std::wstring, std::vector<ItemSpan>> itemIndex_;
};
