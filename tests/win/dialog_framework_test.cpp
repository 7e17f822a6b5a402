// The dialog framework on a small dialog of its own (dialog_framework_test.rc): the
// data exchange, the OK and cancel ends, answers of handled messages, the exception
// boundary of the dialog procedure, the wait cursor, the application name.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "common/program_path.h"
#include "ui/framework/modal_dialog.h"
#include "ui/framework/wait_cursor.h"
#include "ui/framework/win_app.h"

namespace {

constexpr UINT kTestDialog = 200;
constexpr int kFirstBox = 101;
constexpr int kSecondBox = 102;
constexpr UINT kThrowMessage = WM_APP;
constexpr UINT kAnswerMessage = WM_APP + 1;

// Runs `script` at the end of the initialisation, inside the modal loop's dialog.
class TestDialog : public ModalDialog {
public:
    explicit TestDialog(std::function<void(TestDialog&)> script)
        : ModalDialog(kTestDialog), script_(std::move(script)) {}

    // What the scripts reach of the framework.
    using ModalDialog::EndDialog;
    using ModalDialog::GetItem;
    using ModalDialog::GetSafeHwnd;
    using ModalDialog::UpdateData;

    int first = 0;
    int second = 0;
    int exchanges = 0;
    std::vector<int> clickedButtons;
    std::vector<int> otherCommands;  // notification codes
    std::vector<UINT_PTR> timers;

protected:
    // Calls the base first, so the framework's own first exchange has already put first and second
    // (both 0) into the boxes before the script runs; that is the first of the three exchanges
    // counted in the OK test.
    BOOL OnInitDialog() override {
        const BOOL result = ModalDialog::OnInitDialog();
        script_(*this);
        return result;
    }
    void DoDataExchange(DataExchange& exchange) override {
        ++exchanges;
        exchange.CheckBox(kFirstBox, first);
        exchange.CheckBox(kSecondBox, second);
    }
    // Every click is still passed to the base, because the OK and Cancel buttons only end the run
    // with IDOK or IDCANCEL through it.
    bool OnButtonClicked(int buttonId) override {
        clickedButtons.push_back(buttonId);
        return ModalDialog::OnButtonClicked(buttonId);
    }
    // The click test expects a box click to reach OnButtonClicked and not this log, so only
    // notifications such as BN_SETFOCUS land in otherCommands.
    bool OnCommand(int notification, int itemId) override {
        if (itemId == kFirstBox) otherCommands.push_back(notification);
        return ModalDialog::OnCommand(notification, itemId);
    }
    // The timer is killed before ending so it cannot fire again while the dialog closes; any run
    // that ends by a timer returns IDCANCEL.
    bool OnTimer(UINT_PTR timerId) override {
        timers.push_back(timerId);
        KillTimer(GetSafeHwnd(), timerId);
        EndDialog(IDCANCEL);
        return true;
    }
    // The throw leaves the dialog procedure's handler on purpose; the exception test expects
    // DoModal to return -1. 42 is what the sender of kAnswerMessage gets back.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == kThrowMessage) throw std::runtime_error("handler failed");
        if (message == kAnswerMessage) {
            result = 42;
            return true;
        }
        return ModalDialog::HandleMessage(message, wParam, lParam, result);
    }

private:
    std::function<void(TestDialog&)> script_;
};

// BM_GETCHECK answers BST_CHECKED (1) or BST_UNCHECKED (0), narrowed from LRESULT.
int Check(const TestDialog& dialog, int id) {
    return static_cast<int>(SendMessageW(dialog.GetItem(id), BM_GETCHECK, 0, 0));
}

TEST(DialogFrameworkTest, DataExchangeRunsBothWaysAndOkEndsWithTheBoxesRead) {
    int shownFirst = -1;
    int shownSecond = -1;
    TestDialog dialog([&](TestDialog& self) {
        // The framework's initialisation showed the construction values (0, 0).
        self.first = 1;
        // Writes the members into the boxes: first = 1 checks box 101 and second = 0 leaves box
        // 102 unchecked, the two values read back just after.
        self.UpdateData(false);
        shownFirst = Check(self, kFirstBox);
        shownSecond = Check(self, kSecondBox);
        // The user ticks the second box and presses OK.
        PostMessageW(self.GetItem(kSecondBox), BM_CLICK, 0, 0);
        // Posted messages run only after OnInitDialog returns, inside the modal loop. The click
        // toggles box 102 to checked, and OK reads both boxes back, so second becomes 1 and that
        // read is the third exchange.
        PostMessageW(self.GetItem(IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownFirst, BST_CHECKED);
    EXPECT_EQ(shownSecond, BST_UNCHECKED);
    EXPECT_EQ(dialog.first, 1);
    EXPECT_EQ(dialog.second, 1);
    EXPECT_EQ(dialog.exchanges, 3);  // initialisation, UpdateData(false), OK
    // Once DoModal has returned, the dialog no longer holds a window handle.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST(DialogFrameworkTest, CancelEscapeAndTheCloseBoxEndWith2WithoutReadingTheBoxes) {
    const std::function<void(HWND)> cancels[] = {
        [](HWND window) { PostMessageW(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0); },
        [](HWND window) { PostMessageW(GetDlgItem(window, kFirstBox), WM_KEYDOWN, VK_ESCAPE, 1); },
        [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    // Each run first posts a click on box 101. If any cancel path read the boxes, first would
    // become 1, so first staying 0 shows that no read happened.
    for (const auto& cancel : cancels) {
        TestDialog dialog([&](TestDialog& self) {
            PostMessageW(self.GetItem(kFirstBox), BM_CLICK, 0, 0);
            cancel(self.GetSafeHwnd());
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.first, 0);
    }
}

TEST(DialogFrameworkTest, ClicksNotificationsAndTimersReachTheirHandlers) {
    constexpr UINT_PTR kTimer = 7;
    TestDialog dialog([&](TestDialog& self) {
        PostMessageW(self.GetItem(kFirstBox), BM_CLICK, 0, 0);
        // A notification other than a click, as a control would send it.
        PostMessageW(self.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kFirstBox, BN_SETFOCUS),
                     reinterpret_cast<LPARAM>(self.GetItem(kFirstBox)));
        // WM_TIMER is only made when no posted message is waiting, so the click and the
        // notification are handled before OnTimer ends the run.
        SetTimer(self.GetSafeHwnd(), kTimer, 200, nullptr);  // ends the run
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.clickedButtons, std::vector<int>{kFirstBox});
    EXPECT_EQ(dialog.otherCommands, std::vector<int>{BN_SETFOCUS});
    EXPECT_EQ(dialog.timers, std::vector<UINT_PTR>{kTimer});
}

TEST(DialogFrameworkTest, AHandledMessageAnswersItsSender) {
    LRESULT answer = 0;
    LRESULT unhandled = -1;
    TestDialog dialog([&](TestDialog& self) {
        answer = SendMessageW(self.GetSafeHwnd(), kAnswerMessage, 0, 0);
        // WM_APP + 2 has no handler in the test dialog, so it goes to the base, whose answer is
        // expected to be 0.
        unhandled = SendMessageW(self.GetSafeHwnd(), WM_APP + 2, 0, 0);
        // Any code given to EndDialog is what DoModal returns, here 7.
        self.EndDialog(7);
    });
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(unhandled, 0);
}

TEST(DialogFrameworkTest, AnExceptionInAHandlerEndsTheRunInsteadOfCrossingTheProcedure) {
    TestDialog dialog(
        [](TestDialog& self) { PostMessageW(self.GetSafeHwnd(), kThrowMessage, 0, 0); });
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(DialogFrameworkTest, WaitCursorKeepsTheHourglassWhileItLives) {
    LRESULT duringWait = 0;
    HCURSOR cursorDuringWait = nullptr;
    LRESULT afterWait = 1;
    TestDialog dialog([&](TestDialog& self) {
        // For WM_SETCURSOR, the low word is the hit-test code and the high word is the mouse
        // message that caused it.
        const LPARAM client = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
        {
            WaitCursor wait;
            EXPECT_TRUE(WaitCursor::Active());
            // The arrow is set first, so finding the wait cursor afterwards shows that the
            // WM_SETCURSOR handling put it there.
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            duringWait = SendMessageW(self.GetSafeHwnd(), WM_SETCURSOR,
                                      reinterpret_cast<WPARAM>(self.GetSafeHwnd()), client);
            cursorDuringWait = GetCursor();
        }
        EXPECT_FALSE(WaitCursor::Active());
        afterWait = SendMessageW(self.GetSafeHwnd(), WM_SETCURSOR,
                                 reinterpret_cast<WPARAM>(self.GetSafeHwnd()), client);
        self.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // TRUE means the dialog handled WM_SETCURSOR itself while the WaitCursor lived.
    EXPECT_EQ(duringWait, TRUE);
    EXPECT_EQ(cursorDuringWait, LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(afterWait, FALSE);  // the default handling, which sets no cursor of its own here
}

TEST(DialogFrameworkTest, ApplicationNameIsTheProgramFileNameWithoutExtension) {
    const struct {
        const wchar_t* path;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Program Files\\Example\\Setup.exe", L"Setup"},
        {L"C:\\Temp\\my.setup.EXE", L"my.setup"},
        {L"C:\\Temp\\Setup", L"Setup"},
        {L"Setup.exe", L"Setup"},
        {L"C:\\Folder.d\\.hidden", L".hidden"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ProgramNameFromPath(item.path), item.name);
    }
}

}  // namespace
