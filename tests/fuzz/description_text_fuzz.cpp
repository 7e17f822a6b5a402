// The description text from any bytes, as Load sees it after the decryption: comment
// stripping, placeholder expansion with folders of the fuzzer's choosing, the "End"
// check, every accessor and every list iterator walked to its end, the registry settings
// also with a chosen folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../support/placeholder_rules.h"
#include "description/ansi_text.h"
#include "description/setup_description.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Folders as the platform might give them, dollar signs and all.
class FuzzedFolders : public SetupDescription {
public:
    std::wstring folders[5] = {L"C:\\Program Files", L"C:\\Temp\\", L"C:\\Desktop",
                               L"C:\\Documents", L"C:\\Start Menu\\$Desktop Folder$"};

    // Gives the folders above to the placeholders; called after they change.
    void UseFolders() {
        ShellFolders shell;
        shell.programFiles = folders[0];
        shell.temp = folders[1];
        shell.desktop = folders[2];
        shell.documents = folders[3];
        shell.startMenu = folders[4];
        SetShellFolders(shell);
    }
};

// Up to five zero-separated folder texts come first when the input holds at least five
// zero bytes; the rest is the description's ANSI text.
std::string TakeFolders(const std::string& input, FuzzedFolders& description) {
    size_t from = 0;
    std::wstring folders[5];
    for (std::wstring& folder : folders) {
        const size_t zero = input.find('\0', from);
        if (zero == std::string::npos) return input;
        folder = AnsiToWide(input.substr(from, zero - from));
        from = zero + 1;
    }
    for (int i = 0; i < 5; ++i) description.folders[i] = folders[i];
    description.UseFolders();
    return input.substr(from);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedFolders description;
    description.UseFolders();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string ansi = TakeFolders(input, description);
    // Load stops the plaintext at its first zero byte.
    const std::wstring plaintext = AnsiToWide(ansi.substr(0, ansi.find('\0')));

    const bool loaded = description.LoadText(plaintext);
    Require(loaded == (description.GetValue(L"End", 0) == L"End"));

    // Whenever the expansion succeeds, it gives the text of the rules applied one
    // placeholder at a time (compared where those end in reasonable time).
    FuzzedFolders expanded = description;
    expanded.SetDescriptionText(plaintext);
    expanded.StripComments();
    const std::wstring stripped = expanded.GetDescriptionText();
    if (stripped.size() <= 2000 && expanded.ExpandPlaceholders() == ExpansionOutcome::Expanded) {
        const FolderLookup folders = [&expanded](const std::wstring& name, std::wstring& value) {
            if (name == L"Program Files Folder") {
                value = expanded.folders[0];
            } else if (name == L"Temp Folder") {
                value = expanded.folders[1];
            } else if (name == L"Desktop Folder") {
                value = expanded.folders[2];
            } else if (name == L"Startmenu Folder") {
                value = expanded.folders[4];
            } else {
                return false;
            }
            return true;
        };
        std::wstring expected;
        if (ExpandOneByOne(stripped, folders, 2000, 1 << 16, expected)) {
            Require(expected == expanded.GetDescriptionText());
        }
    }

    for (int item = 0; item < 3; ++item) description.GetValue(L"Install Folder", item);
    description.GetValue(L"", 0);
    description.GetApplicationTitle();
    description.GetApplicationVersionShort();
    description.GetApplicationVersionLong();
    description.GetScreenshotFilename();
    description.GetWebsiteHome();
    description.GetEmail();
    description.GetPublisher();
    description.GetSetupDialogTitle();
    description.GetSetupFilename();
    description.GetApplicationFilename();
    description.GetAcrobatFilename();
    description.GetAcrobatVersion();
    description.GetLanguageRegKey();
    const std::wstring folder = description.GetInstallFolder();
    description.SetInstallFolder(L"D:\\Chosen");
    Require(description.GetInstallFolder() == L"D:\\Chosen");
    description.SetInstallFolder(L"");
    Require(description.GetInstallFolder() == folder);

    // Each iteration delivers at most one item per line of the text, so it ends.
    const size_t bound = description.GetDescriptionText().size() + 2;
    size_t steps = 0;
    std::wstring item;
    for (bool more = description.GetFirstRegistryValueToUninstall(item); more;
         more = description.GetNextRegistryValueToUninstall(item)) {
        Require(!item.empty() && ++steps < bound);
    }
    std::wstring type, keyPath, valueName, value;
    steps = 0;
    for (bool more = description.GetFirstUninstallRegistrySetting(type, keyPath, valueName, value);
         more;
         more = description.GetNextUninstallRegistrySetting(type, keyPath, valueName, value)) {
        Require(++steps < bound);
    }
    // A chosen folder changes the data of the settings, never how many there are.
    description.SetInstallFolder(L"D:\\$Chosen$ [x]=y:z");
    size_t chosenSteps = 0;
    for (bool more = description.GetFirstUninstallRegistrySetting(type, keyPath, valueName, value);
         more;
         more = description.GetNextUninstallRegistrySetting(type, keyPath, valueName, value)) {
        ++chosenSteps;
    }
    Require(chosenSteps == steps);
    description.SetInstallFolder(L"");
    std::wstring path, shortcut;
    steps = 0;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        Require(!path.empty() && ++steps < bound);
    }
    steps = 0;
    for (bool more = description.GetFirstDataFile(path, shortcut); more;
         more = description.GetNextDataFile(path, shortcut)) {
        Require(!path.empty() && ++steps < bound);
    }
    return 0;
}
