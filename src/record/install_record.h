// The install record: what an install changed and what was there before, one action per
// line of UTF-8 text that a person can read. The install appends a line before each
// change; a rollback undoes the lines newest first; the record of a completed install
// says what the uninstall and the next upgrade remove. Portable: the format only.
//
//   Varore's Setup install record 1
//   application<TAB>Example Viewer
//   version<TAB>1.0.3
//   folder<TAB>C:\Program Files\Example Viewer
//   previous folder<TAB>C:\Program Files\Example Viewer 0.9   (optional)
//   created folder<TAB>C:\Program Files\Example Viewer
//   replaced file<TAB>C:\Program Files\Example Viewer\Setup.exe<TAB>C:\...\Setup.exe.~rb3
//   replaced value<TAB>HKEY_CURRENT_USER\Software\...<TAB>DisplayVersion<TAB>REG_SZ<TAB>1.0.2
//   complete
//
// Fields are separated by one tab. In a field, "^" is written "^^", and a tab, a line
// break, any other control character and a lone UTF-16 surrogate as "^" and four hex
// digits ("^000A"), so every line stays one line of valid UTF-8 and every text comes back
// unchanged. A last line without its line break was cut short while it was written: it
// is ignored, because its change was never begun (each line is on disk before its change).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a line is about.
enum class RecordKind {
    Folder,        // a folder of the installation
    File,          // an application file
    Shortcut,      // a desktop or Start menu shortcut
    ProgramGroup,  // the Start menu folder that holds the shortcuts
    DataFolder,    // the folder of the data files (never removed by the uninstall)
    DataFile,      // a data file (never removed by the uninstall)
    Key,           // a registry key, "HKEY_...\path"
    Value,         // a registry value: key path and value name
};

// What the install did to it, and so what undoes it.
enum class RecordChange {
    Created,    // it was not there: undone by removing it
    Replaced,   // it was there: a file was moved aside to its backup, a value's old
                // type and data are kept; undone by putting that back
    Existed,    // it was there and was used as it was (a folder): nothing to undo
    Installed,  // a completed installation's own (the record of a closed install)
};

// A registry value's type and its bytes as the registry holds them.
struct RegistryData {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const RegistryData& other) const {
        return type == other.type && bytes == other.bytes;
    }
};

struct RecordEntry {
    RecordKind kind = RecordKind::File;
    RecordChange change = RecordChange::Created;
    std::wstring path;        // a file or folder path, or a registry key path
    std::wstring valueName;   // Value: the value's name (empty: the key's default value)
    std::wstring backupPath;  // a Replaced file or shortcut: where the old one was moved
    RegistryData oldData;     // a Replaced value: what it held
    bool operator==(const RecordEntry& other) const;
};

// Pending: an install is (or was, when it died) under way; Committing: it completed and
// is removing what the previous version left over; Complete: closed.
enum class RecordState { Pending, Committing, Complete };

struct InstallRecord {
    std::wstring application;          // the uninstall key's name
    std::wstring version;              // the description's version text
    std::wstring installFolder;        // as the install used it
    // A running install's: the folder of the application's installation that the
    // uninstall key named when it began, when that is another folder (an upgrade that
    // moves). Its completion removes what that installation's record lists.
    std::wstring previousFolder;
    std::vector<RecordEntry> entries;  // oldest first
    RecordState state = RecordState::Pending;
};

// The header: the format line and the application, version and folder lines, and the
// previous folder's line when there is one.
std::string FormatRecordHeader(const InstallRecord& record);
// One action, with its line break.
std::string FormatRecordEntry(const RecordEntry& entry);
// The state's line ("commit", "complete"); empty for Pending.
std::string FormatRecordState(RecordState state);
// The whole record: header, entries, state.
std::string FormatRecord(const InstallRecord& record);

// Reads a record. False for anything but a record of this format (the first wrong line's
// number, from 1, in errorLine); a record is never half-read into `record`.
bool ParseRecord(const std::string& bytes, InstallRecord& record, std::size_t& errorLine);

// Registry type names as the record writes them: "REG_SZ", ..., or the number.
std::string RegistryTypeName(uint32_t type);

// Whether two paths or names name the same thing. The system compares them without regard
// to letter case; the Win32 half passes its own comparison, which knows every letter. Two
// names that a comparison finds equal have the same length and the same ASCII characters
// other than letters in the same places: the plans find lines by those.
using NameEquality = bool (*)(const std::wstring& a, const std::wstring& b);
// The portable comparison: equal in any ASCII letter case.
bool SameNameAscii(const std::wstring& a, const std::wstring& b);

// Two lines about the same thing: files, shortcuts and folders by path (any of their
// kinds), keys by path, values by key path and name.
bool SameTarget(const RecordEntry& a, const RecordEntry& b, NameEquality same = SameNameAscii);
