// The installation of the same application in another folder, found through the
// application's uninstall key: an install into a new folder is then an upgrade, and its
// completion removes what that installation's record lists and the new one does not.
// The key is only a hint: the folder counts only when it holds the closed record of that
// application, made in that folder. Portable: the decisions; the Win32 half reads the key.
#pragma once

#include <string>
#include <vector>

#include "record/install_record.h"
#include "record/record_plan.h"

// The installation folder that an uninstall key's values name: "InstallLocation" as it
// stands, or the folder of the program that "UninstallString" starts (quoted, as the
// install writes it, or up to " -uninstall"). A closing backslash is dropped except a
// drive root's ("C:\"). Empty when the text names no folder.
std::wstring FolderOfInstallLocation(const std::wstring& location);
std::wstring FolderOfUninstallCommand(const std::wstring& command);

// Whether `record`, read from the closed record in `folder`, shows that folder as a
// completed installation of the application: the application's name and the folder the
// record was made in match, and the folder is one the uninstall may remove from (an
// installation folder, or a drive root that the record was made in).
bool IsInstallationOf(const InstallRecord& record, const std::wstring& folder,
                      const std::wstring& applicationTitle, NameEquality same = SameNameAscii);

// The closed record's own line in the folder's record (the install lists the record
// among its files): removed last, after everything else it lists, so that an
// interrupted removal finds the record again.
bool IsRecordOwnLine(const RecordEntry& entry, const std::wstring& recordPath,
                     NameEquality same = SameNameAscii);

// Windows only (previous_installation_win.cpp).

// The leftover steps of an upgrade without those whose file or folder is, on disk, one
// that the new record lists under another spelling (a short name, "C:\PROGRA~1\..."):
// those are the new install's own.
std::vector<UndoStep> WithoutNewInstallsOwn(const std::vector<UndoStep>& steps,
                                            const InstallRecord& newRecord);

// The folder of the application's installation that its uninstall key names (the values
// "InstallLocation", then "UninstallString"), when it is another folder than
// installFolder and holds that application's closed record; empty otherwise.
std::wstring FindPreviousInstallation(const std::wstring& applicationTitle,
                                      const std::wstring& uninstallKeyPath,
                                      const std::wstring& installFolder);

// The end of an upgrade that moved the application: what the previous installation's
// record lists that the new record does not goes (data files excepted), then that record,
// then the previous folder when it is left empty (never a drive's root). Nothing is
// removed unless the folder still holds the application's closed record, made there.
// Runs again after a death. True when it found that installation's record (in
// `previous`): the closed record passes on what it owned that the new install still uses.
bool RemovePreviousInstallation(const InstallRecord& newRecord, InstallRecord& previous);
