// One function run on a thread of its own while the caller goes on; Windows only.
#pragma once

#include <functional>

#include "common/win_handles.h"

class BackgroundCall {
public:
    // What happens when no thread can be made: the function runs here, at once, or not.
    enum class WithoutThread { RunHere, Skip };

    // Starts `function` on a new thread. An exception that leaves the function ends it
    // there.
    explicit BackgroundCall(std::function<void()> function,
                            WithoutThread withoutThread = WithoutThread::RunHere);
    ~BackgroundCall() { Wait(); }
    BackgroundCall(const BackgroundCall&) = delete;
    BackgroundCall& operator=(const BackgroundCall&) = delete;

    // Returns when the function has ended (at once after the first time): true when it
    // returned (or was skipped), false when an exception ended it.
    bool Wait();

    // False when no thread could be made.
    bool HasThread() const { return hasThread_; }

private:
    static DWORD WINAPI Run(void* call);
    void Call();

    std::function<void()> function_;
    bool returned_ = true;
    UniqueHandle thread_;
    bool hasThread_ = false;
};
