// The install procedure's registry settings: the "Uninstall registry settings" list,
// written in list order, with the uninstall command in place of "UninstallString".
#include "install/install_lines.h"
#include "install/install_procedure.h"
#include "install/install_rules.h"
#include "ui/setup_dialog.h"

namespace {
// The value the system's list of installed programs runs to remove a program.
const wchar_t kUninstallValueName[] = L"UninstallString";
}  // namespace

bool InstallProcedure::WriteRegistrySettings() {
    const RegistryAccess& registry = dialog_.GetRegistryAccess();
    const std::wstring uninstallCommand =
        BuildUninstallCommand(installFolder_, description_.GetSetupFilename());

    // Like the command, the settings name the folder actually used: where they hold
    // "$Install Folder$", the description gives them the folder the user chose.
    std::wstring type, keyPath, valueName, data;
    for (bool more = description_.GetFirstUninstallRegistrySetting(type, keyPath, valueName, data);
         more;
         more = description_.GetNextUninstallRegistrySetting(type, keyPath, valueName, data)) {
        bool written = false;
        if (type == L"REG_SZ") {
            written = registry.WriteString(
                keyPath, valueName, valueName == kUninstallValueName ? uninstallCommand : data);
        } else if (type == L"REG_DWORD") {
            written = registry.WriteDword(keyPath, valueName, ParseDwordData(data));
        } else {
            return Stop(Line(kLineRegistryTypeUnknown));
        }
        if (!written) return Stop(Line(kLineRegistryWriteFailed));
    }
    return true;
}
