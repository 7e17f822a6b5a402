#include "system/instance_messages.h"

#include <gtest/gtest.h>

#include "common/win_handles.h"
#include "ui/front_window.h"

namespace {
constexpr wchar_t kTitle[] = L"Handshake Test Setup V1.0";

// Handles what arrives for the test's own windows until the time is up.
void PumpMessagesFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (DWORD elapsed = 0; elapsed < milliseconds; elapsed = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
}

// Waits up to 5 s for the foreground window to become `window`.
HWND ForegroundAfterWaitingFor(HWND window) {
    for (int i = 0; i < 100 && GetForegroundWindow() != window; ++i) PumpMessagesFor(50);
    return GetForegroundWindow();
}

std::wstring WindowText(HWND window) {
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    return text;
}

// A plain visible top-level window of the test process; destroyed with the object.
class TestWindow {
public:
    explicit TestWindow(WNDPROC procedure, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName =
            procedure == DefWindowProcW ? L"PlainTestWindow" : L"TimerTestWindow";
        RegisterClassW(&windowClass);  // fails harmlessly when already registered
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"test", style, 50, 50, 200, 100,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    ~TestWindow() {
        if (window_) DestroyWindow(window_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND Get() const { return window_; }

private:
    HWND window_ = nullptr;
};

// The first copy: tests/win/helpers/handshake_peer.exe, next to this test program,
// running with the given title until the fixture ends it.
class InstanceHandshakeTest : public ::testing::Test {
protected:
    void StartPeer(const std::wstring& title) {
        wchar_t path[MAX_PATH] = {};
        ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
        std::wstring peer = path;
        peer = peer.substr(0, peer.rfind(L'\\') + 1) + L"handshake_peer.exe";
        std::wstring commandLine = L"\"" + peer + L"\" \"" + title + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started = {};
        ASSERT_TRUE(CreateProcessW(peer.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &startup, &started))
            << GetLastError();
        CloseHandle(started.hThread);
        process_.reset(started.hProcess);
        for (int i = 0; i < 200 && !peerWindow_; ++i) {
            HWND found = FindWindowW(L"HandshakePeerWindow", nullptr);
            DWORD owner = 0;
            if (found) GetWindowThreadProcessId(found, &owner);
            if (owner == started.dwProcessId) {
                peerWindow_ = found;
            } else {
                Sleep(50);
            }
        }
        ASSERT_NE(peerWindow_, nullptr) << "the peer's window did not appear";
    }

    // Closes the peer and gives its exit code, the number of answers it gave.
    DWORD StopPeer() {
        DWORD exitCode = STILL_ACTIVE;
        if (!process_) return exitCode;
        PostMessageW(peerWindow_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) {
            TerminateProcess(process_.get(), 99);
        }
        GetExitCodeProcess(process_.get(), &exitCode);
        process_.reset();
        return exitCode;
    }
    void TearDown() override { StopPeer(); }

    UniqueHandle process_;
    HWND peerWindow_ = nullptr;
};
}  // namespace

TEST_F(InstanceHandshakeTest, SecondCopyOfTheSameSetupIsDeniedAndTheFirstComesToTheFront) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(kTitle));
    // Another window in front, so that the answer's move to the front can be seen.
    const TestWindow other(DefWindowProcW);
    SetForegroundWindow(other.Get());
    ASSERT_EQ(ForegroundAfterWaitingFor(other.Get()), other.Get());

    const UINT message = RegisterInstanceMessage(kTitle);
    ASSERT_NE(message, 0u);
    EXPECT_EQ(InstanceMessage(), message);
    EXPECT_TRUE(BroadcastQueryDenied(message));
    EXPECT_EQ(WindowText(peerWindow_), L"answered 1");
    EXPECT_EQ(ForegroundAfterWaitingFor(peerWindow_), peerWindow_);
    EXPECT_EQ(StopPeer(), 1u);
}

TEST_F(InstanceHandshakeTest, SetupWithAnotherTitleIsNotDenied) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(kTitle));
    const UINT message = RegisterInstanceMessage(L"Another Setup V1.0");
    ASSERT_NE(message, 0u);
    EXPECT_FALSE(BroadcastQueryDenied(message));
    EXPECT_EQ(WindowText(peerWindow_), L"waiting");
    EXPECT_EQ(StopPeer(), 0u);
}

TEST(InstanceMessages, NoDenialWithoutARunningCopy) {
    // Nobody in the session answers this name; a message that failed to register (0)
    // is no denial either.
    EXPECT_FALSE(BroadcastQueryDenied(RegisterWindowMessageW(L"Setup Nobody Runs V0.0")));
    EXPECT_FALSE(BroadcastQueryDenied(0));
}

namespace {
int g_frontTimerFires = 0;
DWORD g_frontTimerFiredAt = 0;

// What the dialog's OnTimer does with timer 1.
LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kFrontTimerId) {
        if (++g_frontTimerFires == 1) g_frontTimerFiredAt = GetTickCount();
        BringToFront(window);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace

TEST(InstanceMessages, FrontTimerFiresOnceAfterASecondAndShowsTheDialogInFront) {
    const TestWindow other(DefWindowProcW);
    const TestWindow dialog(TimerWindowProc, WS_OVERLAPPEDWINDOW);  // not yet shown
    SetForegroundWindow(other.Get());
    ASSERT_EQ(ForegroundAfterWaitingFor(other.Get()), other.Get());

    const DWORD start = GetTickCount();
    StartFrontTimer(dialog.Get());
    PumpMessagesFor(2600);  // time enough for two more periods

    EXPECT_EQ(g_frontTimerFires, 1);
    EXPECT_GE(g_frontTimerFiredAt - start, 900u);
    EXPECT_LT(g_frontTimerFiredAt - start, 2500u);
    EXPECT_FALSE(KillTimer(dialog.Get(), kFrontTimerId)) << "timer 1 should be gone";
    EXPECT_TRUE(IsWindowVisible(dialog.Get()));
    EXPECT_EQ(ForegroundAfterWaitingFor(dialog.Get()), dialog.Get());
}
