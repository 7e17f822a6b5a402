// The screenshot, centred on the picture control's template rectangle.
#include <utility>
#include <vector>

#include "package/signed_package.h"
#include "ui/dialog_scale_win.h"
#include "ui/picture_win.h"
#include "ui/setup_dialog.h"

void SetupDialog::ShowScreenshot() {
    // Read once: the bytes shown are the bytes checked against Setup.sig.
    std::vector<unsigned char> bytes;
    if (ReadPackageFile(package_, setup_.programFolder + description_.GetScreenshotFilename(),
                        description_.GetScreenshotFilename(), FileSharing::ShareAll,
                        bytes) != FileReadResult::Read) {
        return;
    }
    screenshot_ = LoadPictureBytes(std::move(bytes));
    if (!screenshot_ || !picture_) return;

    // The picture is made for the template's area at 96 DPI; at a higher resolution it
    // grows with the dialog units, so that it keeps its place (as loaded if it cannot).
    BITMAP loaded = {};
    if (GetObjectW(screenshot_.get(), sizeof loaded, &loaded) != 0) {
        const int width = ScaleWithDialogUnits(GetSafeHwnd(), loaded.bmWidth);
        const int height = ScaleWithDialogUnits(GetSafeHwnd(), loaded.bmHeight);
        if (width != loaded.bmWidth || height != loaded.bmHeight) {
            UniqueBitmap scaled = StretchBitmap(screenshot_.get(), width, height);
            if (scaled) screenshot_ = std::move(scaled);
        }
    }

    BITMAP size = {};
    if (GetObjectW(screenshot_.get(), sizeof size, &size) == 0) return;

    // The control's rectangle in the dialog's client coordinates.
    RECT area = {};
    GetWindowRect(picture_, &area);
    MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&area), 2);
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    // Integer division truncating toward zero; a larger picture moves left and up.
    const int left = area.left + (areaWidth - size.bmWidth) / 2;
    const int top = area.top + (areaHeight - size.bmHeight) / 2;
    SetWindowPos(picture_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The control sizes itself to the bitmap from its new top-left corner.
    SendMessageW(picture_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(screenshot_.get()));
}
