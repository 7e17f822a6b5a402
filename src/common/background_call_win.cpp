/*
 * Runs a function on a Windows thread. Wait joins it and reports whether the function threw.
 */
#include "common/background_call.h"

#include <utility>

// function_ and returned_ are declared before thread_, so both are initialised before the new
// thread can reach Call.
BackgroundCall::BackgroundCall(std::function<void()> function, WithoutThread withoutThread)
    : function_(std::move(function)),
      thread_(CreateThread(nullptr, 0, &BackgroundCall::Run, this, 0, nullptr)),
      hasThread_(thread_ != nullptr) {
    if (!hasThread_ && withoutThread == WithoutThread::RunHere) Call();
}

bool BackgroundCall::Wait() {
    if (thread_) {
        WaitForSingleObject(thread_.get(), INFINITE);
        thread_.reset();
    }
    return returned_;
}

DWORD WINAPI BackgroundCall::Run(void* call) {
    static_cast<BackgroundCall*>(call)->Call();
    return 0;
}

void BackgroundCall::Call() {
    try {
        function_();
    } catch (...) {
        returned_ = false;  // memory ran out, say: the caller learns it from Wait
    }
}
