// Watching a running program from outside: its visible windows, whether the system
// counts its window as hung, and folder listings to compare results.
#include <algorithm>

#include "harness.h"

namespace e2e {
namespace {

struct VisibleSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// Returning TRUE keeps EnumWindows going, so every visible top-level window of the process is
// collected.
BOOL CALLBACK CollectVisibleWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<VisibleSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window)) search->found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> VisibleWindows(DWORD processId) {
    VisibleSearch search{processId, {}};
    EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Notes in `seenWindow` the class and caption of the first visible window seen, as "[class]
// caption"; a non-empty `seenWindow` passed in is kept. False means the process still ran at the
// deadline.
bool WaitForExitWithoutWindow(Process& process, DWORD& exitCode, std::wstring& seenWindow,
                              DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (process.Running()) {
        PumpMessages();
        for (const HWND window : VisibleWindows(process.Id())) {
            if (seenWindow.empty())
                seenWindow = L"[" + ClassOf(window) + L"] " + WindowText(window);
        }
        // The deadline is checked after a look at the windows, so even a zero timeout looks once.
        if (GetTickCount64() >= end) return false;
        // Sleeps up to 10 ms, waking early when input arrives for this thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // The process has ended, so a zero wait only collects its exit code.
    return process.WaitForExit(exitCode, 0);
}

std::vector<std::wstring> FolderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found = {};
    const HANDLE find = FindFirstFileW(Join(folder, L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // Sorted by character value, so listings compare in a fixed order; a missing folder gives an
    // empty list.
    std::sort(names.begin(), names.end());
    return names;
}

HungWatch::HungWatch(DWORD intervalMs) : intervalMs_(intervalMs) {
    // Manual-reset: once Stop sets it, every later wait in Run returns at once and the loop ends.
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

HungWatch::~HungWatch() {
    Stop();
    if (stop_) CloseHandle(stop_);
}

void HungWatch::Watch(HWND window) {
    window_ = window;
    // One thread at most; later calls only change the window it checks, and without the event no
    // thread starts.
    if (!thread_ && stop_) thread_ = CreateThread(nullptr, 0, &HungWatch::Run, this, 0, nullptr);
}

void HungWatch::Stop() {
    if (!thread_) return;
    SetEvent(stop_);
    // The thread must end before the event is closed, since it keeps reading `stop_` and this
    // object.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
}

DWORD WINAPI HungWatch::Run(void* self) {
    auto* watch = static_cast<HungWatch*>(self);
    while (WaitForSingleObject(watch->stop_, watch->intervalMs_) == WAIT_TIMEOUT) {
        const HWND window = watch->window_;
        if (!window || !IsWindow(window)) continue;
        // `polls_` counts checks of a live window, `hung_` those the system reported hung; both
        // are incremented atomically.
        InterlockedIncrement(&watch->polls_);
        if (IsHungAppWindow(window)) InterlockedIncrement(&watch->hung_);
    }
    return 0;
}

}  // namespace e2e
