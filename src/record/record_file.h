// The install record on disk. Windows only.
//
// RecordJournal writes the record of a running install: the header when it begins, then
// the lines of the changes. A line goes to disk (FlushFileBuffers) before its change is
// made; lines written together go in one flush, so that a group of changes costs one.
// A process that dies at any moment leaves a record of every change it began.
#pragma once

#include <string>

#include "common/win_handles.h"
#include "record/install_record.h"

class RecordJournal {
public:
    RecordJournal() = default;
    RecordJournal(const RecordJournal&) = delete;
    RecordJournal& operator=(const RecordJournal&) = delete;

    // Creates the file (replacing none: an existing record is another install's) and
    // writes the header, which goes to disk with the first flush. False when it cannot.
    bool Begin(const std::wstring& path, const InstallRecord& header);
    // Writes the line without waiting for the disk; Flush puts it there. After a failed
    // write every later call fails: the file may hold part of a line.
    bool Write(const RecordEntry& entry);
    // Everything written so far on disk (nothing to do when it is there already).
    bool Flush();
    // Write and Flush.
    bool Append(const RecordEntry& entry);
    // Appends the state's line ("commit", "complete"); true once it is on disk.
    bool AppendState(RecordState state);
    bool IsOpen() const { return file_ != nullptr; }
    void Close() { file_.reset(); }

private:
    bool WriteBytes(const std::string& bytes);
    UniqueHandle file_;
    bool unflushed_ = false;  // written since the last flush
    bool broken_ = false;     // a write failed
};

// Reads a record file. False when it cannot be read or is no record (nothing is changed).
bool ReadRecordFile(const std::wstring& path, InstallRecord& record);
// Writes the whole record under a temporary name beside the path, on disk, then puts it
// in the path's place in one rename: a reader sees the old record or the new one, never
// a part.
bool ReplaceRecordFile(const std::wstring& path, const InstallRecord& record);
