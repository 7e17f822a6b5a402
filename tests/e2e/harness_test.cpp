// The harness's reading of message boxes, checked on boxes of known content shown by
// this test itself: the icon recognition must tell the system icons apart.
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace e2e {
namespace {

struct BoxRequest {
    const wchar_t* text;
    UINT style;
};

// Runs the box on its own thread so the test thread stays free to find, read and answer it; the
// pressed button's id becomes the thread's exit code.
DWORD WINAPI ShowBox(void* parameter) {
    const auto* request = static_cast<const BoxRequest*>(parameter);
    return static_cast<DWORD>(
        MessageBoxW(nullptr, request->text, L"Harness check", request->style));
}

// The answers pick a button other than the first where there is a choice (IDNO, IDRETRY), so the
// exit code proves the chosen button was pressed.
TEST(HarnessTest, ReadsTextButtonsAndIconOfAMessageBox) {
    const struct {
        UINT style;
        MessageIcon icon;
        std::vector<int> buttons;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, MessageIcon::Exclamation, {IDOK}, IDOK},
        {MB_OK | MB_ICONINFORMATION, MessageIcon::Information, {IDOK}, IDOK},
        {MB_YESNO | MB_ICONQUESTION, MessageIcon::Question, {IDYES, IDNO}, IDNO},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR,
         MessageIcon::Error,
         {IDABORT, IDRETRY, IDIGNORE},
         IDRETRY},
        {MB_OK, MessageIcon::None, {IDOK}, IDOK},
    };
    for (const auto& item : cases) {
        // Failures are labelled with the expected icon's name.
        SCOPED_TRACE(IconName(item.icon));
        BoxRequest request{L"First line\nsecond line", item.style};
        const HANDLE thread = CreateThread(nullptr, 0, ShowBox, &request, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        // The box is a visible dialog of this very process, the only one open, so waiting on this
        // process id finds it.
        const HWND box = WaitForMessageBox(GetCurrentProcessId());
        ASSERT_NE(box, nullptr);
        const MessageBoxInfo info = ReadMessageBox(box);
        EXPECT_EQ(Narrow(info.caption), "Harness check");
        // The message box keeps the line break in its text control, so the text reads back
        // unchanged.
        EXPECT_EQ(Narrow(info.text), "First line\nsecond line");
        EXPECT_EQ(info.buttons, item.buttons);
        EXPECT_STREQ(IconName(info.icon), IconName(item.icon));
        ASSERT_TRUE(AnswerMessageBox(box, item.answer));
        // The thread ends only once the box has closed, so the answer must have reached the box
        // before this wait succeeds.
        ASSERT_EQ(WaitForSingleObject(thread, kWaitMs), WAIT_OBJECT_0);
        DWORD result = 0;
        GetExitCodeThread(thread, &result);
        // MessageBoxW's return value, passed on as the exit code, is the id of the button that was
        // clicked.
        EXPECT_EQ(static_cast<int>(result), item.answer);
        CloseHandle(thread);
    }
}

}  // namespace
}  // namespace e2e
