#include "ui/picture_win.h"

#include <ole2.h>
#include <olectl.h>

#include <cstdio>
#include <memory>

namespace {
struct FileCloser {
    void operator()(FILE* file) const {
        if (file) fclose(file);
    }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;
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
