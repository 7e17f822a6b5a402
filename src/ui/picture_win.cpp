/*
 * Decodes a picture by copying its bytes into global memory, wrapping that memory in a COM stream
 * and passing the stream to OleLoadPicture. It then copies the decoded bitmap out so the copy
 * outlives the picture object. StretchBitmap draws a bitmap into a new one of the requested size
 * through two memory device contexts made from the screen's. The small RAII types here release the
 * screen and memory contexts and undo each selection on every early return.
 */
#include "ui/picture_win.h"

#include <ole2.h>
#include <olectl.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/file_bytes.h"

namespace {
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
        // A failed selection has nothing to put back.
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
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, FileSharing::ShareAll, bytes)) return nullptr;
    return LoadPictureBytes(std::move(bytes));
}

UniqueBitmap LoadPictureBytes(std::vector<unsigned char> bytes) {
    // An empty buffer is refused before any allocation.
    if (bytes.empty()) return nullptr;

    // OLE reads the picture from a stream over global memory.
    UniqueGlobal block(GlobalAlloc(GMEM_ZEROINIT, bytes.size()));
    if (!block) return nullptr;
    // GMEM_FIXED memory: the handle is the address.
    std::memcpy(block.get(), bytes.data(), bytes.size());
    const LONG length = static_cast<LONG>(bytes.size());
    // Frees the caller's buffer once the block holds the bytes, so the picture is not held twice
    // in memory while it is decoded.
    bytes = std::vector<unsigned char>();

    // The stream must not free the block: `block` owns it.
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(block.get(), FALSE, stream.Receive())) || !stream)
        return nullptr;
    ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream.Get(), length, FALSE, IID_IPicture, picture.ReceiveVoid())) ||
        !picture) {
        return nullptr;
    }
    // The stream is released before the handle is read; the block it read from stays alive until
    // the function returns.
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
    // GetObjectW fails on a handle that is not a GDI object; on success it fills in the source
    // size the blit reads from.
    if (width <= 0 || height <= 0 || GetObjectW(source, sizeof size, &size) == 0) return nullptr;
    const UniqueScreenDc screen(GetDC(nullptr));
    if (!screen) return nullptr;
    // The target is made compatible with the screen rather than with a memory context, so it gets
    // the screen's colour depth instead of one bit.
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
    // A failed blit drops the target bitmap.
    return stretched ? std::move(target) : nullptr;
}
