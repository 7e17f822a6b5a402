// Many small independent file operations, two at a time. Windows only.
#pragma once

#include <cstddef>
#include <functional>

// Calls work(index, onCallersThread) once for each index below count, two at a time: on
// the caller's thread and on one more (none for fewer than two). A small file's copy or
// deletion is mostly waiting for the file system's metadata (under Wine for its server),
// and a second one meanwhile halves the time of many of them. `work` is called from both
// threads at once; only the calls with onCallersThread may touch what belongs to the
// caller's thread (a window, say). False when an exception ended the other thread's work
// (it did no more items then); an exception of the caller's own passes on once the other
// thread has ended.
bool ForEachTwoAtATime(std::size_t count,
                       const std::function<void(std::size_t index, bool onCallersThread)>& work);
