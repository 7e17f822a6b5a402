/*
 * Starts the function on its own thread, or runs it inside the constructor when CreateThread
 * fails; Wait joins the thread once, then drops its handle.
 */
#include "app/background_call.h"

BackgroundCall::BackgroundCall(Function function)
    : function_(function),
      thread_(CreateThread(nullptr, 0, &BackgroundCall::Run, this, 0, nullptr)) {
    if (!thread_) function_();
}

void BackgroundCall::Wait() {
    if (!thread_) return;
    WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
}

DWORD WINAPI BackgroundCall::Run(void* call) {
    static_cast<BackgroundCall*>(call)->function_();
    return 0;
}
