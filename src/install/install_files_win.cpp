// The install procedure's file phase: the installation folder's program group, the
// copies of the application and data entries with their shortcuts, and the progress bar
// paced so that the phase takes about three seconds however few the entries are.
#include <windows.h>

#include <optional>
#include <vector>

#include "common/background_call.h"
#include "common/path_text.h"
#include "files/file_operations.h"
#include "install/install_procedure.h"
#include "install/install_rules.h"
#include "install/pacing.h"
#include "install/shortcut.h"
#include "language/language_lines.h"
#include "record/record_undo.h"

namespace {

// After each Start-menu shortcut; it counts into the entry's share of the pacing.
constexpr DWORD kStartMenuShortcutWaitMs = 1200;
const wchar_t kShortcutExtension[] = L".lnk";
const wchar_t kUninstallArgument[] = L"-uninstall";

}  // namespace

bool InstallProcedure::CreateInstallationFolder() {
    ui_.BeginStep(L"create folder " + in_.installFolder);
    // No folder at all would make every copy land at the root of the current drive.
    if (in_.installFolder.empty() ||
        !recorder_.BeforeFolderPath(in_.installFolder, RecordKind::Folder) ||
        !CreateFolderPath(in_.installFolder)) {
        return Stop(language_line::kInstallFolderFailed);
    }
    return true;
}

void InstallProcedure::CreateProgramGroup() {
    const std::wstring& startMenu = in_.folders.startMenu;
    // An unknown Start menu would put the group at the root of the current drive.
    hasProgramGroup_ = !startMenu.empty();
    if (hasProgramGroup_) {
        programGroup_ = ProgramGroupPath();
        ui_.BeginStep(L"create program group " + programGroup_);
        hasProgramGroup_ = recorder_.BeforeFolderPath(programGroup_, RecordKind::ProgramGroup) &&
                           CreateFolderPath(programGroup_);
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
    std::vector<InstallEntry> entries;
    std::wstring path, shortcut;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        entries.push_back(ReadInstallEntry(path, shortcut, true));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DWORD start = GetTickCount();
        if (i + 1 < entries.size() && CanCopyTogether(entries[i], entries[i + 1])) {
            if (!CopyTwoFiles(entries[i], entries[i + 1], start)) return false;
            ++i;
            continue;
        }
        if (!CopyEntry(entries[i])) return false;
        PaceAndAdvance(start);
    }
    return true;
}

bool InstallProcedure::IsPlainFile(const InstallEntry& entry) {
    return !entry.removalOnly && !entry.isFolder && !entry.hasShortcut;
}

bool InstallProcedure::CanCopyTogether(const InstallEntry& first, const InstallEntry& second) {
    return IsPlainFile(first) && IsPlainFile(second) &&
           !SameNameOnSystem(LastPathLevel(first.path), LastPathLevel(second.path));
}

bool InstallProcedure::CopyEntry(const InstallEntry& entry) {
    // "-" entries are only removed again by the uninstall; they still take their share.
    if (entry.removalOnly) return true;
    ui_.BeginStep(L"copy " + entry.path);
    const CopyProgress progress = EntryProgress();
    const bool copied =
        RecordEntryCopy(entry) &&
        (entry.isFolder ? CopyFolderTree(entry.sourcePath, in_.installFolder, progress)
                        : CopyFileToFolder(entry.path, in_.installFolder, progress));
    if (!copied) return StopCopy(entry);
    const bool checked = entry.isFolder ? CheckFolderCopies(entry.sourcePath, in_.installFolder)
                                        : CheckCopy(entry.path, in_.installFolder);
    if (!checked) return false;
    if (entry.hasShortcut) CreateShortcuts(entry);
    return true;
}

bool InstallProcedure::CopyTwoFiles(const InstallEntry& first, const InstallEntry& second,
                                    DWORD startTick) {
    ui_.BeginStep(L"copy " + first.path);
    if (!RecordEntryCopy(first)) return StopCopy(first);
    ui_.BeginStep(L"copy " + second.path);
    const bool secondRecorded = RecordEntryCopy(second);
    bool firstCopied = false;
    bool secondCopied = false;
    {
        std::optional<BackgroundCall> secondCopy;
        if (secondRecorded) {
            secondCopy.emplace(
                [&] { secondCopied = CopyFileToFolder(second.path, in_.installFolder); });
        }
        firstCopied = CopyFileToFolder(first.path, in_.installFolder, EntryProgress());
        if (secondCopy && !secondCopy->Wait()) secondCopied = false;
    }
    // The outcomes in their order, as if one copy had followed the other.
    if (!firstCopied) return StopCopy(first);
    if (!CheckCopy(first.path, in_.installFolder)) return false;
    PaceAndAdvance(startTick);
    const DWORD secondStart = GetTickCount();
    if (!secondRecorded || !secondCopied) return StopCopy(second);
    if (!CheckCopy(second.path, in_.installFolder)) return false;
    PaceAndAdvance(secondStart);
    return true;
}

bool InstallProcedure::StopCopy(const InstallEntry& entry) {
    return Stop(language_line::kCopyFailed,
                Line(language_line::kCopyFailed) + L" " + entry.sourcePath);
}

bool InstallProcedure::CopyDataEntries() {
    if (dataEntryCount_ == 0) return true;
    SetupDescription& description = in_.description;
    // An unknown documents folder leaves the data folder empty, and the copies then fail
    // instead of writing at the root of the current drive.
    const std::wstring dataFolder = DataFolderPath();
    if (!dataFolder.empty()) {
        ui_.BeginStep(L"create data folder " + dataFolder);
        // A failure shows in the copies.
        if (recorder_.BeforeFolderPath(dataFolder, RecordKind::DataFolder))
            CreateFolderPath(dataFolder);
    }

    std::wstring path, shortcut;
    for (bool more = description.GetFirstDataFile(path, shortcut); more;
         more = description.GetNextDataFile(path, shortcut)) {
        const DWORD start = GetTickCount();
        const InstallEntry entry = ReadInstallEntry(path, shortcut, false);
        if (!entry.removalOnly) ui_.BeginStep(L"copy " + entry.path);
        // A data file that is there already is the user's: never overwritten, so an
        // install over an installation keeps what the user wrote.
        const bool kept =
            !entry.removalOnly && !dataFolder.empty() &&
            GetFileAttributesW(JoinPath(dataFolder, LastPathLevel(entry.path)).c_str()) !=
                INVALID_FILE_ATTRIBUTES;
        if (kept) {
            PaceAndAdvance(start);
            continue;
        }
        if (!entry.removalOnly &&
            (!recorder_.BeforeFile(JoinPath(dataFolder, LastPathLevel(entry.path)),
                                   RecordKind::DataFile) ||
             !CopyFileToFolder(entry.path, dataFolder, EntryProgress()))) {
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
    const std::wstring target = JoinPathAsWritten(in_.installFolder, entry.sourcePath);
    const std::wstring desktopLink = DesktopLinkPath(entry);
    if (!desktopLink.empty() && recorder_.BeforeFile(desktopLink, RecordKind::Shortcut)) {
        CreateShortcut(target, L"", publisher_, desktopLink);
    }
    const std::wstring link = StartMenuLinkPath(entry);
    if (hasProgramGroup_ && recorder_.BeforeFile(link, RecordKind::Shortcut)) {
        CreateShortcut(target, entry.uninstallArguments ? kUninstallArgument : L"", publisher_,
                       link);
        ui_.PaceDisplay(kStartMenuShortcutWaitMs);
    }
}

bool InstallProcedure::RecordEntryCopy(const InstallEntry& entry) {
    if (!entry.isFolder) return recorder_.BeforeFile(ApplicationFilePath(entry), RecordKind::File);
    // The folder's levels, then each top-level file that the copy will write.
    const std::wstring destination = JoinPath(in_.installFolder, entry.sourcePath);
    if (!recorder_.BeforeFolderPath(destination, RecordKind::Folder)) return false;
    for (const std::wstring& name : ListFilesIn(entry.sourcePath)) {
        if (!recorder_.BeforeFile(JoinPath(destination, name), RecordKind::File)) return false;
    }
    return true;
}

std::wstring InstallProcedure::ProgramGroupPath() const {
    // An unknown Start menu would put the group at the root of the current drive.
    const std::wstring& startMenu = in_.folders.startMenu;
    return startMenu.empty() ? std::wstring() : JoinPathAsWritten(startMenu, versionedTitle_);
}

std::wstring InstallProcedure::DataFolderPath() const {
    const std::wstring& documents = in_.folders.documents;
    return documents.empty()
               ? std::wstring()
               : JoinPathAsWritten(documents, in_.description.GetApplicationTitle());
}

std::wstring InstallProcedure::ApplicationFilePath(const InstallEntry& entry) const {
    return JoinPath(in_.installFolder, LastPathLevel(entry.path));
}

std::wstring InstallProcedure::DesktopLinkPath(const InstallEntry& entry) const {
    // An unknown desktop would put the shortcut at the root of the current drive.
    const std::wstring& desktop = in_.folders.desktop;
    if (!entry.onDesktop || !in_.desktopIcons || desktop.empty()) return {};
    return JoinPathAsWritten(desktop, entry.desktopName + kShortcutExtension);
}

std::wstring InstallProcedure::StartMenuLinkPath(const InstallEntry& entry) const {
    return JoinPathAsWritten(ProgramGroupPath(), entry.startMenuName + kShortcutExtension);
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
