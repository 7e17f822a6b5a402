#include "ui/picture_win.h"

#include <ole2.h>
#include <olectl.h>

#include <cstring>
#include <vector>

#include "common/file_bytes.h"

UniqueBitmap LoadPictureFile(const std::wstring& path) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, FileSharing::ShareAll, bytes) || bytes.empty()) return nullptr;

    // OLE reads the picture from a stream over global memory.
    UniqueGlobal block(GlobalAlloc(GMEM_ZEROINIT, bytes.size()));
    if (!block) return nullptr;
    // GMEM_FIXED memory: the handle is the address.
    std::memcpy(block.get(), bytes.data(), bytes.size());
    const LONG length = static_cast<LONG>(bytes.size());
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
    stream.Reset();

    OLE_HANDLE handle = 0;
    if (FAILED(picture->get_Handle(&handle)) || !handle) return nullptr;
    // The picture object owns its bitmap; keep a copy that outlives it.
    return UniqueBitmap(
        static_cast<HBITMAP>(CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)),
                                       IMAGE_BITMAP, 0, 0, LR_COPYRETURNORG)));
}
