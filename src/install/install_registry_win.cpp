// The install procedure's registry settings: the "Uninstall registry settings" list,
// written in list order, with the uninstall command in place of "UninstallString".
#include "install/install_procedure.h"
#include "install/install_rules.h"
#include "language/language_lines.h"

namespace {
// The value the system's list of installed programs runs to remove a program.
const wchar_t kUninstallValueName[] = L"UninstallString";
}  // namespace

bool InstallProcedure::WriteRegistrySettings() {
    ui_.BeginStep(L"registry settings");
    const std::wstring uninstallCommand =
        BuildUninstallCommand(in_.installFolder, in_.description.GetSetupFilename());

    // Like the command, the settings name the folder actually used: where they hold
    // "$Install Folder$", the description gives them the folder the user chose.
    SetupDescription& description = in_.description;
    std::wstring type, keyPath, valueName, data;
    for (bool more = description.GetFirstUninstallRegistrySetting(type, keyPath, valueName, data);
         more; more = description.GetNextUninstallRegistrySetting(type, keyPath, valueName, data)) {
        if (type != L"REG_SZ" && type != L"REG_DWORD") {
            return Stop(language_line::kRegistryTypeUnknown);
        }
        if (!recorder_.BeforeValue(keyPath, valueName)) {
            return Stop(language_line::kRegistryWriteFailed);
        }
        bool written = false;
        if (type == L"REG_SZ") {
            written = in_.registry.WriteString(
                keyPath, valueName, valueName == kUninstallValueName ? uninstallCommand : data);
        } else {
            written = in_.registry.WriteDword(keyPath, valueName, ParseDwordData(data));
        }
        if (!written) return Stop(language_line::kRegistryWriteFailed);
    }
    return true;
}
