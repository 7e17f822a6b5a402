// A second writer of new files for the extraction: the reader hands it a whole small file
// when it is free and writes the file itself when it is busy, so that two files are
// written at a time. Windows only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/background_call.h"
#include "common/win_handles.h"

class SecondWriter {
public:
    SecondWriter();
    ~SecondWriter() { Finish(); }
    SecondWriter(const SecondWriter&) = delete;
    SecondWriter& operator=(const SecondWriter&) = delete;

    // Takes the file (`bytes` gets the writer's emptied buffer in exchange) when the
    // writer is free; false when it is busy or has failed, and the caller writes the file
    // itself.
    bool TryHandOver(const std::wstring& path, std::vector<unsigned char>& bytes);
    // Waits for the file in hand; true when every file handed over was written.
    bool Finish();

private:
    void WriteHandedFiles();

    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
    std::wstring path_;
    std::vector<unsigned char> bytes_;
    bool holding_ = false;  // a file is handed over and not yet written
    bool ending_ = false;
    bool failed_ = false;
    std::optional<BackgroundCall> thread_;
};

// Opens `path` for writing as a new file, never over an existing one; none when it cannot.
UniqueHandle CreateNewFile(const std::wstring& path);
// Creates `path` as a new file (never over an existing one) with `size` bytes of `data`.
bool WriteNewFile(const std::wstring& path, const unsigned char* data, size_t size);
