// The native build has no such folders: every query answers empty text, so the
// placeholders vanish (tests supply folders through a subclass).
#include "description/setup_description.h"

std::wstring SetupDescription::GetProgramFilesFolder() const {
    return std::wstring();
}
std::wstring SetupDescription::GetTempFolder() const {
    return std::wstring();
}
std::wstring SetupDescription::GetDesktopFolder() const {
    return std::wstring();
}
std::wstring SetupDescription::GetDocumentsFolder() const {
    return std::wstring();
}
std::wstring SetupDescription::GetStartMenuFolder() const {
    return std::wstring();
}
