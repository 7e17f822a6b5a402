// Shell shortcuts and the document reader check. Windows only; COM must be
// initialised on the calling thread for CreateShortcut.
#pragma once

#include <string>

// Writes a .lnk with target, arguments and description (in this order), replacing
// an existing file; the folder is not created.
bool CreateShortcut(const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& shortcutFile);

// True when HKCU\Software\Adobe\Adobe Acrobat or HKCU\Software\Adobe\Acrobat Reader exists.
bool IsReaderInstalled();
