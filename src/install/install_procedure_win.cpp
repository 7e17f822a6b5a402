// The install procedure: the Install button's handler and the order of its steps.
#include "install/install_procedure.h"

#include <shellapi.h>

#include "common/win_handles.h"
#include "install/install_lines.h"
#include "install/install_rules.h"
#include "install/running_check.h"
#include "install/shortcut.h"
#include "language/language_file.h"
#include "ui/framework/wait_cursor.h"
#include "ui/setup_dialog.h"

namespace {

// The reader's download page; only the path is fixed, the vendor's own host is kept.
const wchar_t kReaderDownloadPage[] = L"http://www.adobe.com/products/acrobat/readstep2.html";

// A file counts as present when it can be opened for reading (closed again at once).
// Folders do not open this way, and an empty path names nothing.
bool CanOpenForReading(const std::wstring& path) {
    if (path.empty() || path.find(L'\0') != std::wstring::npos) return false;
    const UniqueHandle file =
        MakeFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file != nullptr;
}

}  // namespace

void SetupDialog::OnInstall() {
    InstallProcedure procedure(*this);
    procedure.Run();
}

InstallProcedure::InstallProcedure(SetupDialog& dialog)
    : dialog_(dialog), description_(dialog.GetSetupDescription()) {}

void InstallProcedure::Run() {
    publisher_ = description_.GetPublisher();
    versionedTitle_ = dialog_.GetVersionedTitle();
    installFolder_ = description_.GetInstallFolder();  // the user's choice when there is one
    if (ConfirmApplicationNotRunning(dialog_.GetSafeHwnd(), dialog_.GetShortVersionedTitle(),
                                     versionedTitle_, Line(kLineApplicationRunning),
                                     Line(kLineRunningCaption)) == RunningCheckResult::Abort) {
        return;
    }

    // The hourglass stays on every way out of here, an exception included.
    const WaitCursor waitCursor;
    dialog_.UpdateData(true);
    Install();
    dialog_.EndDialog(IDOK);
}

void InstallProcedure::Install() {
    if (!CheckComputer() || !WriteRegistrySettings() || !CreateInstallationFolder()) return;
    CreateProgramGroup();
    SetProgressRange();
    if (!CopyApplicationEntries() || !CopyDataEntries()) return;
    OfferReader();
    Finish();
}

bool InstallProcedure::CheckComputer() {
    const SystemInformation& system = dialog_.GetSystemInformation();
    if (system.system.wProcessorArchitecture != PROCESSOR_ARCHITECTURE_INTEL) {
        return Stop(Line(kLineProcessorNotSupported));
    }
    if (!IsSupportedOperatingSystem(system.operatingSystemName)) {
        Show(Line(kLineSystemNotTested), MB_OK | MB_ICONINFORMATION);
    }
    if (system.systemFolder[0] == L'\0') return Stop(Line(kLineNoSystemFolder));
    if (system.system.wProcessorLevel < 5)
        Show(Line(kLineProcessorSlow), MB_OK | MB_ICONINFORMATION);
    return true;
}

void InstallProcedure::OfferReader() {
    if (IsReaderInstalled()) return;
    const std::wstring installer = description_.GetAcrobatFilename();
    // The outcome of either start does not matter: the installation is complete.
    if (CanOpenForReading(installer)) {
        const std::wstring text =
            FormatLanguageLine(Line(kLineOfferReaderInstaller), description_.GetAcrobatVersion());
        if (Show(text, MB_YESNO | MB_ICONINFORMATION) == IDYES) {
            ShellExecuteW(nullptr, L"open", installer.c_str(), L"", nullptr, SW_SHOW);
        }
    } else if (Show(Line(kLineOfferReaderDownload), MB_YESNO | MB_ICONINFORMATION) == IDYES) {
        ShellExecuteW(dialog_.GetSafeHwnd(), nullptr, kReaderDownloadPage, nullptr, nullptr,
                      SW_SHOW);
    }
}

void InstallProcedure::Finish() {
    if (dialog_.GetStartAfterInstallValue() != 1) {
        Show(Line(kLineCompleted), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Show(FormatLanguageLine(Line(kLineCompletedStarting), dialog_.GetShortVersionedTitle()),
         MB_OK | MB_ICONINFORMATION);
    // Without an application file name the path would name the installation folder
    // itself, and "open" would show the folder instead of starting a program.
    const std::wstring application = description_.GetApplicationFilename();
    if (application.empty()) return;
    const std::wstring program = JoinInstallPath(installFolder_, application);
    ShellExecuteW(nullptr, L"open", program.c_str(), L"", nullptr, SW_SHOW);  // outcome ignored
}

int InstallProcedure::Show(const std::wstring& text, UINT style) const {
    return dialog_.ShowMessageBox(text, versionedTitle_, style);
}

bool InstallProcedure::Stop(const std::wstring& text) const {
    Show(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

const std::wstring& InstallProcedure::Line(size_t number) const {
    return dialog_.GetText(number);
}
