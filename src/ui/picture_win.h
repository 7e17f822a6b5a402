// Loading a picture file (BMP, JPEG, GIF, ...) through OLE into a bitmap. Windows only.
#pragma once

#include <string>
#include <vector>

#include "common/win_handles.h"

// A bitmap copied from the picture in the file, or null when the file cannot be read
// or holds no picture the platform knows.
UniqueBitmap LoadPictureFile(const std::wstring& path);
// The same from the bytes of a picture file.
UniqueBitmap LoadPictureBytes(std::vector<unsigned char> bytes);

// A copy of the bitmap at another size, smoothed (halftone), or null when the platform
// cannot make it.
UniqueBitmap StretchBitmap(HBITMAP source, int width, int height);
