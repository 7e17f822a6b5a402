// The install record on disk. Windows only.
//
// RecordJournal writes the record of a running install: the header when it begins, then
// one line before each change, each on disk (FlushFileBuffers) before the call returns,
// so that a process that dies at any moment leaves a record of every change it began.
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
    // writes the header. False when it cannot.
    bool Begin(const std::wstring& path, const InstallRecord& header);
    // Appends the line; true once it is on disk.
    bool Append(const RecordEntry& entry);
    // Appends the state's line ("commit", "complete"); true once it is on disk.
    bool AppendState(RecordState state);
    bool IsOpen() const { return file_ != nullptr; }
    void Close() { file_.reset(); }

private:
    bool WriteAndFlush(const std::string& bytes);
    UniqueHandle file_;
};

// Reads a record file. False when it cannot be read or is no record (nothing is changed).
bool ReadRecordFile(const std::wstring& path, InstallRecord& record);
// Writes the whole record under a temporary name beside the path, on disk, then puts it
// in the path's place in one rename: a reader sees the old record or the new one, never
// a part.
bool ReplaceRecordFile(const std::wstring& path, const InstallRecord& record);
