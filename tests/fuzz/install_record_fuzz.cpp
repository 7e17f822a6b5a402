// An install record from any bytes: the reader refuses or reads it whole; what it reads
// is written back into a record that reads the same, and the plans made from it keep
// their promises (newest first, nothing of the data removed by an uninstall).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/path_text.h"
#include "record/install_record.h"
#include "record/previous_installation.h"
#include "record/record_plan.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool SameRecord(const InstallRecord& a, const InstallRecord& b) {
    return a.application == b.application && a.version == b.version &&
           a.installFolder == b.installFolder && a.previousFolder == b.previousFolder &&
           a.state == b.state && a.entries == b.entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    InstallRecord record;
    std::size_t errorLine = 0;
    if (!ParseRecord(bytes, record, errorLine)) {
        Require(errorLine >= 1);
        return 0;
    }
    const std::string written = FormatRecord(record);
    // Every line written is one line: nothing raw breaks it.
    for (char c : written) Require(c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20);
    InstallRecord again;
    Require(ParseRecord(written, again, errorLine));
    Require(SameRecord(record, again));
    Require(FormatRecord(again) == written);

    const std::vector<UndoStep> rollback = PlanRollback(record);
    Require(rollback.size() <= record.entries.size());
    const InstallRecord closed = CloseRecord(record, &record);
    Require(closed.entries.size() <= record.entries.size());
    Require(BackupsToDrop(closed).empty());
    for (const UndoStep& step : PlanRemoval(closed)) {
        Require(step.entry.kind != RecordKind::DataFile && step.entry.kind != RecordKind::DataFolder);
        Require(IsOwned(step.entry));
    }
    // Against itself an upgrade leaves nothing over.
    Require(PlanUpgradeLeftovers(closed, record).empty());
    // A folder counts as the application's installation elsewhere only when an install
    // may remove from it: an installation folder or a drive's root.
    for (const std::wstring& folder :
         {record.previousFolder, FolderOfUninstallCommand(record.installFolder),
          FolderOfInstallLocation(record.version)}) {
        if (IsInstallationOf(closed, folder, record.application))
            Require(IsInstallationFolder(folder) || IsDriveRoot(folder));
    }
    return 0;
}
