#include "ui/picture_win.h"

#include <ole2.h>
#include <olectl.h>

#include <cstdio>
#include <memory>
#include <type_traits>
#include <utility>

namespace {
struct FileCloser {
    void operator()(FILE* file) const {
        if (file) fclose(file);
    }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;

struct ScreenDcReleaser {
    void operator()(HDC dc) const {
        if (dc) ReleaseDC(nullptr, dc);
    }
};
using UniqueScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcReleaser>;

struct MemoryDcDeleter {
    void operator()(HDC dc) const {
        if (dc) DeleteDC(dc);
    }
};
using UniqueMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

// Selects an object into a device context for its own lifetime.
class ScopedSelection {
public:
    ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~ScopedSelection() {
        if (previous_) SelectObject(dc_, previous_);
    }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;
    bool Ok() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};
}  // namespace

UniqueBitmap LoadPictureFile(const std::wstring& path) {
    UniqueFile file(_wfopen(path.c_str(), L"rb"));
    if (!file) return nullptr;
    if (fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
    const long length = ftell(file.get());
    if (length <= 0 || fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;

    UniqueGlobal block(GlobalAlloc(GMEM_ZEROINIT, static_cast<SIZE_T>(length)));
    if (!block) return nullptr;
    // GMEM_FIXED memory: the handle is the address.
    const size_t read = fread(block.get(), 1, static_cast<size_t>(length), file.get());
    file.reset();
    if (read != static_cast<size_t>(length)) return nullptr;

    // The stream must not free the block: `block` owns it.
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(block.get(), FALSE, stream.Receive())) || !stream)
        return nullptr;
    ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream.Get(), length, FALSE, IID_IPicture, picture.ReceiveVoid())) ||
        !picture) {
        return nullptr;
    }
    stream.Reset();

    OLE_HANDLE handle = 0;
    if (FAILED(picture->get_Handle(&handle)) || !handle) return nullptr;
    // The picture object owns its bitmap; keep a copy that outlives it.
    return UniqueBitmap(
        static_cast<HBITMAP>(CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)),
                                       IMAGE_BITMAP, 0, 0, LR_COPYRETURNORG)));
}

UniqueBitmap StretchBitmap(HBITMAP source, int width, int height) {
    BITMAP size = {};
    if (width <= 0 || height <= 0 || GetObjectW(source, sizeof size, &size) == 0) return nullptr;
    const UniqueScreenDc screen(GetDC(nullptr));
    if (!screen) return nullptr;
    UniqueBitmap target(CreateCompatibleBitmap(screen.get(), width, height));
    UniqueMemoryDc from(CreateCompatibleDC(screen.get()));
    UniqueMemoryDc to(CreateCompatibleDC(screen.get()));
    if (!target || !from || !to) return nullptr;

    bool stretched = false;
    {
        const ScopedSelection fromSelection(from.get(), source);
        const ScopedSelection toSelection(to.get(), target.get());
        if (fromSelection.Ok() && toSelection.Ok()) {
            SetStretchBltMode(to.get(), HALFTONE);
            SetBrushOrgEx(to.get(), 0, 0, nullptr);  // HALFTONE needs it reset
            stretched = StretchBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, size.bmWidth,
                                   size.bmHeight, SRCCOPY) != FALSE;
        }
    }
    return stretched ? std::move(target) : nullptr;
}
