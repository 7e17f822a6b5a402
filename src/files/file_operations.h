// Folder and file operations of install and uninstall. Windows only; each reports
// success as its result and shows nothing. None walks into subfolders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Called while a file is copied, with the bytes copied so far and the file's size, so
// that the caller can move a progress bar and keep its window answering.
using CopyProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;
// Waits between the attempts to remove a folder: Sleep by default; a procedure passes
// its front end's wait.
using PauseFunction = std::function<void(std::uint32_t milliseconds)>;
void SleepPause(std::uint32_t milliseconds);

// Creates every level after the first backslash; existing folder levels are fine.
bool CreateFolderPath(const std::wstring& path);
// Copies source (as written) to folder + "\" + the source's file name (its last level),
// overwriting; a read-only destination is made writable first.
bool CopyFileToFolder(const std::wstring& source, const std::wstring& folder,
                      const CopyProgress& progress = {});
// Copies source to destination (both as written), overwriting a file that is there; one
// that is read-only, hidden or system is made writable first.
bool CopyFileOver(const std::wstring& source, const std::wstring& destination,
                  const CopyProgress& progress = {});
// The names of the top-level files of the folder (those CopyFolderTree copies), in
// listing order; none when it cannot be listed.
std::vector<std::wstring> ListFilesIn(const std::wstring& folder);
// Copies the top-level files of sourceFolder into parent + "\" + sourceFolder.
bool CopyFolderTree(const std::wstring& sourceFolder, const std::wstring& parent,
                    const CopyProgress& progress = {});
// True when folder (+ "\" unless it ends with one) + name is gone or was not there.
bool DeleteFileInFolder(const std::wstring& folder, const std::wstring& name);
// DeleteFileInFolder with 3 attempts, 1000 ms apart: a program that has just ended (the
// first uninstall phase, which started this removal) may hold its file for a moment.
bool DeleteFileWithRetries(const std::wstring& folder, const std::wstring& name,
                           const PauseFunction& pause = SleepPause);
// Deletes the top-level files, then removes the folder (3 attempts, 1000 ms apart; none
// more once it is not there, which counts as not removed).
bool DeleteFolderTree(const std::wstring& folder, const PauseFunction& pause = SleepPause);
// Removes the folder, then its parent unless that holds other entries; the result is the
// folder's.
bool RemoveFolderAndParent(const std::wstring& folder, const PauseFunction& pause = SleepPause);
