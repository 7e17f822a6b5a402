/*
 * Appends lines to a log by opening it anew for each line. A LogFile with an empty path writes
 * nothing and always succeeds.
 */
#include "common/log_file.h"

#include "common/file_write.h"
#include "common/log_line.h"
#include "common/win_handles.h"

namespace {

UniqueHandle OpenForAppending(const std::wstring& path) {
    // Others may read the log while it grows; the other uninstall process may append.
    return MakeFileHandle(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

bool LogFile::Open() const {
    // Opening and at once closing again tests writability and creates the file if it is missing.
    return !IsEnabled() || OpenForAppending(path_) != nullptr;
}

bool LogFile::Write(const std::wstring& line) const {
    if (!IsEnabled()) return true;
    const UniqueHandle file = OpenForAppending(path_);
    if (!file) return false;
    const std::string bytes = LogLineBytes(line);
    return WriteAllBytes(file.get(), bytes.data(), bytes.size());
}

bool LogFile::Step(const std::wstring& what) const {
    return Write(StepLogLine(what));
}

bool LogFile::Message(size_t line, const std::wstring& text) const {
    return Write(MessageLogLine(line, text));
}
