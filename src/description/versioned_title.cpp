/*
 * Builds display names by joining the description's application title, " V", and either its long
 * or short version.
 */
#include "description/versioned_title.h"

std::wstring VersionedTitle(const SetupDescription& description) {
    return description.GetApplicationTitle() + L" V" + description.GetApplicationVersionLong();
}

std::wstring ShortVersionedTitle(const SetupDescription& description) {
    return description.GetApplicationTitle() + L" V" + description.GetApplicationVersionShort();
}
