/*
 * Puts the install record on disk. RecordJournal appends through one handle and tracks two things:
 * whether bytes are waiting for a flush, and whether a write has failed. ReadRecordFile and
 * ReplaceRecordFile work on whole records instead. Begin must come first; Write only writes, Flush
 * makes it durable with one FlushFileBuffers, and Append and AppendState do both.
 */
#include "record/record_file.h"

#include <vector>

#include "common/file_bytes.h"
#include "common/file_write.h"

namespace {

// Write access only, while other readers may keep the file open; CREATE_NEW fails on an existing
// file, and CREATE_ALWAYS truncates one.
UniqueHandle CreateRecord(const std::wstring& path, DWORD disposition) {
    return MakeFileHandle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    return WriteAllBytes(file, bytes.data(), bytes.size()) && FlushFileBuffers(file) != FALSE;
}

}  // namespace

bool RecordJournal::Begin(const std::wstring& path, const InstallRecord& header) {
    file_ = CreateRecord(path, CREATE_NEW);
    unflushed_ = false;
    broken_ = false;
    if (!file_) return false;
    if (WriteBytes(FormatRecordHeader(header))) return true;
    // The half-written file is deleted, so a later Begin on the same path is not refused by
    // CREATE_NEW.
    file_.reset();
    DeleteFileW(path.c_str());
    return false;
}

bool RecordJournal::Write(const RecordEntry& entry) {
    return WriteBytes(FormatRecordEntry(entry));
}

bool RecordJournal::Flush() {
    if (!file_ || broken_) return false;
    // Nothing has been written since the last flush, so this returns true without a system call.
    if (!unflushed_) return true;
    if (!FlushFileBuffers(file_.get())) return false;
    unflushed_ = false;
    return true;
}

bool RecordJournal::Append(const RecordEntry& entry) {
    return Write(entry) && Flush();
}

bool RecordJournal::AppendState(RecordState state) {
    return WriteBytes(FormatRecordState(state)) && Flush();
}

bool RecordJournal::WriteBytes(const std::string& bytes) {
    if (!file_ || broken_) return false;
    // Set before the write, so the bytes of a write that fails part way still count as unflushed.
    unflushed_ = true;
    broken_ = !WriteAllBytes(file_.get(), bytes.data(), bytes.size());
    return !broken_;
}

bool ReadRecordFile(const std::wstring& path, InstallRecord& record) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, FileSharing::ShareAll, bytes)) return false;
    std::size_t errorLine = 0;
    return ParseRecord(std::string(bytes.begin(), bytes.end()), record, errorLine);
}

bool ReplaceRecordFile(const std::wstring& path, const InstallRecord& record) {
    const std::wstring temporary = path + L".new";
    {
        const UniqueHandle file = CreateRecord(temporary, CREATE_ALWAYS);
        if (!file || !WriteAll(file.get(), FormatRecord(record))) {
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    // The block above has closed the temporary's handle after its bytes were flushed;
    // MOVEFILE_WRITE_THROUGH returns only once the rename itself is on disk.
    if (MoveFileExW(temporary.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}
