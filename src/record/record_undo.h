// Carrying out the plans of record_plan.h on the computer. Windows only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "record/record_plan.h"

// One step. True when its end state holds: the file, value or empty key gone (also when it
// was gone before), the folder gone (a folder that still holds something is left and
// counts as not done), the backup back in place (a backup already moved back counts as
// done), the old value written.
bool CarryOut(const UndoStep& step);

// Every step in order, going on past failures; the number of steps not done.
std::size_t CarryOutAll(const std::vector<UndoStep>& steps);

// Moves the file aside to its backup: a rename, never a copy, so it needs the same volume.
bool MoveAside(const std::wstring& path, const std::wstring& backup);

// A registry value as it is now: false when it is not there (or its key is not).
bool ReadRegistryData(const std::wstring& keyPath, const std::wstring& valueName,
                      RegistryData& data);

// The system's comparison of paths and names (every letter's case), for the plans.
bool SameNameOnSystem(const std::wstring& a, const std::wstring& b);
