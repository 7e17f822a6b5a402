// The unattended mode's log file. Windows only.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

// Appends lines to one file. Every line opens the file, appends and closes it again:
// the two uninstall processes write the same log one after the other, and nothing
// stays open when a process ends early. A log without a path writes nothing.
class LogFile {
public:
    LogFile() = default;
    explicit LogFile(std::wstring path) : path_(std::move(path)) {}

    bool IsEnabled() const { return !path_.empty(); }
    const std::wstring& GetPath() const { return path_; }

    // Creates the file when it is missing; false when it cannot be written.
    bool Open() const;
    // False when the line could not be written; a log without a path succeeds.
    bool Write(const std::wstring& line) const;
    bool Step(const std::wstring& what) const;
    bool Message(size_t line, const std::wstring& text) const;

private:
    std::wstring path_;
};
