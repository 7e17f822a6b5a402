// One function run on a thread of its own while the caller goes on; Windows only.
#pragma once

#include "common/win_handles.h"

class BackgroundCall {
public:
    using Function = void (*)();

    // Starts `function` on a new thread; when no thread can be made it runs here, at once.
    explicit BackgroundCall(Function function);
    ~BackgroundCall() { Wait(); }
    BackgroundCall(const BackgroundCall&) = delete;
    BackgroundCall& operator=(const BackgroundCall&) = delete;

    // Returns when the function has ended; at once after the first time.
    void Wait();

private:
    static DWORD WINAPI Run(void* call);

    Function function_;
    UniqueHandle thread_;
};
