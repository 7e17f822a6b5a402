// The application's names built from the description. Portable.
#pragma once

#include <string>

#include "description/setup_description.h"

// "Application title" + " V" + "Application version long": shown in IDC_APPLICATION_TITLE,
// the caption of the install messages and the name of the Start-menu program group.
std::wstring VersionedTitle(const SetupDescription& description);

// "Application title" + " V" + "Application version short": the name of the running-check
// message that the installed application answers.
std::wstring ShortVersionedTitle(const SetupDescription& description);
