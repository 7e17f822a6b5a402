// The text of Windows paths: joining and cutting at backslashes, and the one rule for
// names and folders that the setup may create or remove. Portable: plain text work, no
// platform calls, so the packer applies the same rules as the setup.
#pragma once

#include <cstddef>
#include <string>

// The platform's path limit (MAX_PATH), terminating null included.
inline constexpr std::size_t kPlatformPathLimit = 260;
// CreateDirectoryW takes at most 248 characters, the terminating null included.
inline constexpr std::size_t kMaxCreatedFolderLength = 247;

// A path the plain Win32 calls can take as it stands: shorter than the path limit, and
// without an embedded null, which c_str() would silently cut short and so name another file.
bool FitsPlatformPath(const std::wstring& path);

// folder + name with exactly one backslash between them (none added after a trailing one).
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// folder + "\" + name, always: the install's paths (targets, the uninstall command) keep
// the description's folder as written, so a folder that ends with a backslash gives two,
// which Windows reads as one.
std::wstring JoinPathAsWritten(const std::wstring& folder, const std::wstring& name);

// The last level of a path: the text after its last backslash, or the whole path.
std::wstring LastPathLevel(const std::wstring& path);

// The folder of a path, cut after its last backslash (the backslash stays); empty text
// for a path without one.
std::wstring FolderOfPath(const std::wstring& path);

// The folder that holds folder (trailing backslashes ignored), or empty text when there is
// none worth removing: no backslash, or only a drive ("C:"), which would name that drive's
// current folder rather than a parent.
std::wstring ParentFolder(std::wstring folder);

// folder with a backslash at its end (added only when missing).
std::wstring WithTrailingBackslash(const std::wstring& folder);
// path without any backslash at its end.
std::wstring WithoutTrailingBackslashes(std::wstring path);

// One level of a path that Windows keeps as written and reads as a child: not empty, no
// control character and none of " * / : < > ? \ |, and no dot or blank at its end (Windows
// drops those, so "App." would name "App", and ".." the parent).
bool IsPlainPathLevel(const std::wstring& level);

// A relative name that stays inside the folder it is joined to: plain levels between
// single backslashes, so no drive, no root and no way up.
bool IsNameInsideFolder(const std::wstring& name);

// A folder that the setup may install into and remove again: a drive letter, ":\" and at
// least one level ("C:\App"), or a share and at least one level below it
// ("\\server\share\App"); every level plain, no trailing backslash, and short enough to be
// created (kMaxCreatedFolderLength). A drive, a root, a relative or drive-relative path and
// device paths ("\\?\", "\\.\") are refused, so that nothing outside an installation is
// ever written or removed.
bool IsInstallationFolder(const std::wstring& folder);

// A drive's root ("C:", "C:\"): a legal installation folder when a person chooses it with
// "Change folder", though no folder of its own to create or remove. Only what an install
// record made there lists is removed from it; the root itself stays.
bool IsDriveRoot(const std::wstring& folder);
