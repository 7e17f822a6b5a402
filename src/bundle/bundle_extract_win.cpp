#include <windows.h>

#include <bcrypt.h>
#include <sddl.h>

#include <memory>
#include <string>
#include <vector>

#include "bundle/bundle_archive.h"
#include "bundle/bundle_format.h"
#include "bundle/bundle_run.h"
#include "bundle/second_writer.h"
#include "common/file_write.h"
#include "common/program_path.h"
#include "common/text.h"
#include "common/two_at_a_time.h"

namespace {

constexpr size_t kRandomDigits = 16;

// The program's own file, read where the parts lie.
class FileByteSource : public ByteSource {
public:
    FileByteSource(HANDLE file, uint64_t size) : file_(file), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* buffer, size_t length) const override {
        if (offset > size_ || length > size_ - offset) return false;
        auto* out = static_cast<unsigned char*>(buffer);
        while (length > 0) {
            OVERLAPPED at = {};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            const DWORD chunk = static_cast<DWORD>(length < (1u << 30) ? length : (1u << 30));
            DWORD read = 0;
            if (!ReadFile(file_, out, chunk, &read, &at) || read == 0) return false;
            out += read;
            offset += read;
            length -= read;
        }
        return true;
    }

private:
    HANDLE file_;
    uint64_t size_;
};

std::wstring ToWindowsName(const std::string& name) {
    std::wstring wide = Utf8ToWide(name);
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    return wide;
}

// Writes the archive's entries below `root` (with its trailing backslash). Every entry
// is new: an existing name (twice in the archive, or in another letter case) fails. A
// small file is kept whole in memory and written by the second writer when that is free:
// a small file's writing is mostly waiting for the file system, so two at a time halve
// the extraction of many of them. A large one is written as it is read.
class FolderSink : public ArchiveSink {
public:
    explicit FolderSink(std::wstring root) : root_(std::move(root)) {}

    bool Folder(const std::string& name) override {
        return CreateDirectoryW((root_ + ToWindowsName(name)).c_str(), nullptr) != FALSE;
    }
    bool BeginFile(const std::string& name, uint64_t size) override {
        path_ = root_ + ToWindowsName(name);
        inMemory_ = size <= kInMemoryLimit;
        if (inMemory_) {
            bytes_.clear();
            bytes_.reserve(static_cast<size_t>(size));
            return true;
        }
        file_ = CreateNewFile(path_);
        return file_ != nullptr;
    }
    bool FileData(const unsigned char* data, size_t size) override {
        if (inMemory_) {
            bytes_.insert(bytes_.end(), data, data + size);
            return true;
        }
        return WriteAllBytes(file_.get(), data, size);
    }
    bool EndFile() override {
        if (!inMemory_) return CloseHandle(file_.release()) != FALSE;
        return writer_.TryHandOver(path_, bytes_) ||
               WriteNewFile(path_, bytes_.data(), bytes_.size());
    }
    // Waits for the second writer; true when it wrote every file it took.
    bool Finish() { return writer_.Finish(); }

private:
    static constexpr uint64_t kInMemoryLimit = 1u << 20;

    std::wstring root_;
    std::wstring path_;
    bool inMemory_ = false;
    std::vector<unsigned char> bytes_;
    UniqueHandle file_;
    SecondWriter writer_;
};

std::wstring TempRoot() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) return std::wstring();
    std::wstring root(buffer, length);
    if (root.back() != L'\\') root += L'\\';
    return root;
}

// BCryptGenRandom of System32's bcrypt.dll, or null. bcrypt.dll is no KnownDLL: as an
// import it would be looked for beside the program first on Windows 7 and 8, which do
// not read the program's DependentLoadFlags, so it is loaded by its full System32 path.
using GenRandomFunction = LONG(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);
GenRandomFunction SystemGenRandom() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\bcrypt.dll";
    const HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return nullptr;
    return reinterpret_cast<GenRandomFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, "BCryptGenRandom")));
}

bool RandomName(std::wstring& name) {
    unsigned char bytes[kRandomDigits / 2];
    static const GenRandomFunction genRandom = SystemGenRandom();
    if (!genRandom || genRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return false;
    static const wchar_t kHex[] = L"0123456789abcdef";
    name = kBundleFolderPrefix;
    for (const unsigned char b : bytes) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return true;
}

bool IsBundleFolderName(const std::wstring& name) {
    const std::wstring prefix = kBundleFolderPrefix;
    if (name.size() != prefix.size() + kRandomDigits || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const wchar_t c = name[i];
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
    }
    return true;
}

// Removes a folder and everything in it; a link inside is removed, not followed. The
// files of a level go two at a time.
void DeleteTree(const std::wstring& folder) {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found;
    UniqueFind find = MakeFindHandle(FindFirstFileW((folder + L"\\*").c_str(), &found));
    while (find) {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            const std::wstring path = folder + L"\\" + name;
            const DWORD attributes = found.dwFileAttributes;
            if (attributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                DeleteTree(path);
            } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveDirectoryW(path.c_str());  // a link: what it leads to stays
            } else {
                files.push_back(path);
            }
        }
        if (!FindNextFileW(find.get(), &found)) break;
    }
    find.reset();
    // What cannot go stays for the next start.
    ForEachTwoAtATime(files.size(), [&](size_t i, bool) { DeleteFileW(files[i].c_str()); });
    RemoveDirectoryW(folder.c_str());
}

// The folders of runs that were killed: a running bundle holds its folder open without
// delete sharing, so opening one for deletion fails while its run lasts.
void RemoveLeftFolders(const std::wstring& root) {
    WIN32_FIND_DATAW found;
    UniqueFind find =
        MakeFindHandle(FindFirstFileW((root + kBundleFolderPrefix + L"*").c_str(), &found));
    while (find) {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsBundleFolderName(name)) {
            const std::wstring path = root + name;
            UniqueHandle probe = MakeFileHandle(
                CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            if (probe) {
                probe.reset();
                DeleteTree(path);
            }
        }
        if (!FindNextFileW(find.get(), &found)) break;
    }
}

struct LocalFreer {
    void operator()(void* memory) const {
        if (memory) LocalFree(memory);
    }
};

// Full control for the current user, SYSTEM and the Administrators, inherited by all
// that is created inside, and nothing inherited from the temporary folder: nobody else
// can swap a file between its extraction and its use.
std::unique_ptr<void, LocalFreer> PrivateFolderSecurity() {
    HANDLE tokenHandle = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &tokenHandle)) return nullptr;
    const UniqueHandle token(tokenHandle);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);  // asks for the size
    if (size == 0) return nullptr;
    std::unique_ptr<unsigned char[]> user(new unsigned char[size]);
    if (!GetTokenInformation(token.get(), TokenUser, user.get(), size, &size)) return nullptr;
    wchar_t* sidText = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid, &sidText))
        return nullptr;
    const std::unique_ptr<void, LocalFreer> sidOwner(sidText);
    const std::wstring sddl = std::wstring(L"D:P(A;OICI;FA;;;") + sidText +
                              L")(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return nullptr;
    }
    return std::unique_ptr<void, LocalFreer>(descriptor);
}

}  // namespace

BundleFolder::~BundleFolder() { Remove(); }

void BundleFolder::Remove() {
    if (path_.empty()) return;
    inUse_.reset();
    // The run entered the folder: a current folder cannot be removed.
    const std::wstring root = TempRoot();
    SetCurrentDirectoryW(root.empty() ? L"\\" : root.c_str());
    DeleteTree(path_.substr(0, path_.size() - 1));
    path_.clear();
}

BundleStart BundleFolder::Open() {
    const std::wstring program = GetProgramPath(CutProgramPath::IsNoPath);
    if (program.empty()) return BundleStart::NotABundle;  // the folder start fails as before
    // No writer may change the file between the hash check and the extraction.
    const UniqueHandle file = MakeFileHandle(CreateFileW(program.c_str(), GENERIC_READ,
                                                         FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!file || !GetFileSizeEx(file.get(), &size)) return BundleStart::Damaged;
    const FileByteSource source(file.get(), static_cast<uint64_t>(size.QuadPart));

    BundleLayout layout;
    switch (LocateBundle(source, layout)) {
        case BundleLookup::NotABundle:
            return BundleStart::NotABundle;
        case BundleLookup::Damaged:
            return BundleStart::Damaged;
        case BundleLookup::Found:
            break;
    }
    if (!VerifyBundleArchive(source, layout)) return BundleStart::Damaged;

    const std::wstring root = TempRoot();
    if (root.empty()) return BundleStart::Damaged;
    RemoveLeftFolders(root);
    const auto security = PrivateFolderSecurity();
    if (!security) return BundleStart::Damaged;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, security.get(), FALSE};
    std::wstring name;
    for (int attempt = 0; attempt < 8 && path_.empty(); ++attempt) {
        if (!RandomName(name)) return BundleStart::Damaged;
        // Only a folder made now: never one that somebody prepared under that name.
        if (CreateDirectoryW((root + name).c_str(), &attributes)) {
            path_ = root + name + L"\\";
        } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return BundleStart::Damaged;
        }
    }
    if (path_.empty()) return BundleStart::Damaged;
    inUse_ = MakeFileHandle(CreateFileW((root + name).c_str(), FILE_LIST_DIRECTORY,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));

    FolderSink sink(path_);
    const ArchiveReadResult read = ReadBundleArchive(source, layout, sink);
    // The second writer ends before anything of the folder may be removed.
    const bool written = sink.Finish();
    if (read != ArchiveReadResult::Read || !written) {
        Remove();
        return BundleStart::Damaged;
    }
    return BundleStart::Extracted;
}
