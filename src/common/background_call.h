// One function run on a thread of its own while the caller goes on; Windows only.
#pragma once

#include <functional>

#include "common/win_handles.h"

class BackgroundCall {
public:
    // Starts `function` on a new thread; when no thread can be made it runs here, at once.
    // An exception that leaves the function ends it there.
    explicit BackgroundCall(std::function<void()> function);
    ~BackgroundCall() { Wait(); }
    BackgroundCall(const BackgroundCall&) = delete;
    BackgroundCall& operator=(const BackgroundCall&) = delete;

    // Returns when the function has ended (at once after the first time): true when it
    // returned, false when an exception ended it.
    bool Wait();

private:
    static DWORD WINAPI Run(void* call);
    void Call();

    std::function<void()> function_;
    bool returned_ = false;
    UniqueHandle thread_;
};
