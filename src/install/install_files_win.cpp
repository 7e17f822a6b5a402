// The install procedure's file phase: the installation folder's program group, the
// copies of the application and data entries with their shortcuts, and the progress bar
// paced so that the phase takes about three seconds however few the entries are.
#include <windows.h>

#include "files/file_operations.h"
#include "install/install_procedure.h"
#include "install/install_rules.h"
#include "install/pacing.h"
#include "install/shortcut.h"
#include "language/language_lines.h"

namespace {

// After each Start-menu shortcut; it counts into the entry's share of the pacing.
constexpr DWORD kStartMenuShortcutWaitMs = 1200;
const wchar_t kShortcutExtension[] = L".lnk";
const wchar_t kUninstallArgument[] = L"-uninstall";

}  // namespace

bool InstallProcedure::CreateInstallationFolder() {
    ui_.BeginStep(L"create folder " + in_.installFolder);
    // No folder at all would make every copy land at the root of the current drive.
    if (in_.installFolder.empty() || !CreateFolderPath(in_.installFolder)) {
        return Stop(language_line::kInstallFolderFailed);
    }
    return true;
}

void InstallProcedure::CreateProgramGroup() {
    const std::wstring& startMenu = in_.folders.startMenu;
    // An unknown Start menu would put the group at the root of the current drive.
    hasProgramGroup_ = !startMenu.empty();
    if (hasProgramGroup_) {
        programGroup_ = JoinInstallPath(startMenu, versionedTitle_);
        ui_.BeginStep(L"create program group " + programGroup_);
        hasProgramGroup_ = CreateFolderPath(programGroup_);
    }
    if (!hasProgramGroup_) {
        // The installation goes on without Start-menu shortcuts; the outcome keeps it.
        Show(MessageKind::ReportedFailure, MessageTone::Warning,
             language_line::kProgramGroupFailed);
        if (outcome_.firstFailureLine == 0) {
            outcome_.firstFailureLine = language_line::kProgramGroupFailed;
        }
    }
}

void InstallProcedure::SetProgressRange() {
    SetupDescription& description = in_.description;
    std::wstring path, shortcut;
    uint32_t applicationEntries = 0;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        ++applicationEntries;
    }
    uint32_t dataEntries = 0;
    for (bool more = description.GetFirstDataFile(path, shortcut); more;
         more = description.GetNextDataFile(path, shortcut)) {
        ++dataEntries;
    }
    entryCount_ = applicationEntries + dataEntries;
    dataEntryCount_ = dataEntries;
    position_ = 0;
    // The bar's upper bound is a 16-bit word: the count is taken modulo 65536.
    ui_.SetProgressRange(static_cast<uint16_t>((2 * entryCount_) & 0xFFFF));
}

bool InstallProcedure::CopyApplicationEntries() {
    SetupDescription& description = in_.description;
    std::wstring path, shortcut;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        const DWORD start = GetTickCount();
        const InstallEntry entry = ReadInstallEntry(path, shortcut, true);
        // "-" entries are only removed again by the uninstall; they still take their share.
        if (!entry.removalOnly) {
            ui_.BeginStep(L"copy " + entry.path);
            const CopyProgress progress = EntryProgress();
            const bool copied = entry.isFolder
                                    ? CopyFolderTree(entry.sourcePath, in_.installFolder, progress)
                                    : CopyFileToFolder(entry.path, in_.installFolder, progress);
            if (!copied) {
                return Stop(language_line::kCopyFailed,
                            Line(language_line::kCopyFailed) + L" " + entry.sourcePath);
            }
            const bool checked = entry.isFolder
                                     ? CheckFolderCopies(entry.sourcePath, in_.installFolder)
                                     : CheckCopy(entry.path, in_.installFolder);
            if (!checked) return false;
            if (entry.hasShortcut) CreateShortcuts(entry);
        }
        PaceAndAdvance(start);
    }
    return true;
}

bool InstallProcedure::CopyDataEntries() {
    if (dataEntryCount_ == 0) return true;
    SetupDescription& description = in_.description;
    const std::wstring& documents = in_.folders.documents;
    // An unknown documents folder leaves the data folder empty, and the copies then fail
    // instead of writing at the root of the current drive.
    const std::wstring dataFolder =
        documents.empty() ? std::wstring()
                          : JoinInstallPath(documents, description.GetApplicationTitle());
    if (!dataFolder.empty()) {
        ui_.BeginStep(L"create data folder " + dataFolder);
        CreateFolderPath(dataFolder);  // a failure shows in the copies
    }

    std::wstring path, shortcut;
    for (bool more = description.GetFirstDataFile(path, shortcut); more;
         more = description.GetNextDataFile(path, shortcut)) {
        const DWORD start = GetTickCount();
        const InstallEntry entry = ReadInstallEntry(path, shortcut, false);
        if (!entry.removalOnly) ui_.BeginStep(L"copy " + entry.path);
        if (!entry.removalOnly && !CopyFileToFolder(entry.path, dataFolder, EntryProgress())) {
            return Stop(language_line::kCopyFailed,
                        Line(language_line::kCopyFailed) + L" " + entry.path);
        }
        if (!entry.removalOnly && !CheckCopy(entry.path, dataFolder)) return false;
        PaceAndAdvance(start);
    }
    return true;
}

void InstallProcedure::CreateShortcuts(const InstallEntry& entry) {
    // Shortcut failures are not reported: the installed application works without them.
    ui_.BeginStep(L"shortcuts " + entry.desktopName);
    const std::wstring target = JoinInstallPath(in_.installFolder, entry.sourcePath);
    if (entry.onDesktop && in_.desktopIcons) {
        const std::wstring& desktop = in_.folders.desktop;
        // An unknown desktop would put the shortcut at the root of the current drive.
        if (!desktop.empty()) {
            CreateShortcut(target, L"", publisher_,
                           JoinInstallPath(desktop, entry.desktopName + kShortcutExtension));
        }
    }
    if (hasProgramGroup_) {
        CreateShortcut(target, entry.uninstallArguments ? kUninstallArgument : L"", publisher_,
                       JoinInstallPath(programGroup_, entry.startMenuName + kShortcutExtension));
        ui_.PaceDisplay(kStartMenuShortcutWaitMs);
    }
}

CopyProgress InstallProcedure::EntryProgress() {
    // Half of a large file's bytes move the bar half its step, as the pacing does for
    // small ones; every report lets the front end handle its messages.
    return [this, halfShown = false](std::uint64_t done, std::uint64_t total) mutable {
        ui_.KeepResponsive();
        if (!halfShown && total > 0 && done >= total / 2) {
            halfShown = true;
            ui_.SetProgressPosition(position_ + 1);
        }
    };
}

void InstallProcedure::PaceAndAdvance(DWORD startTick) {
    // Tick counts wrap after 49.7 days; the unsigned difference stays right across it.
    const PacingPlan plan = PlanPacing(GetTickCount() - startTick, entryCount_);
    if (plan.firstWaitMs > 0) ui_.PaceDisplay(plan.firstWaitMs);
    if (plan.advanceHalfStep) {
        ui_.SetProgressPosition(position_ + 1);
        if (plan.secondWaitMs > 0) ui_.PaceDisplay(plan.secondWaitMs);
    }
    position_ += 2;
    ui_.SetProgressPosition(position_);
}
