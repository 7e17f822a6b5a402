/*
 * Keeps a process-wide count of live hourglass objects. Each object sets the wait cursor and, when
 * it ends, puts back the cursor it replaced, or the arrow if there was none.
 */
#include "ui/framework/wait_cursor.h"

int WaitCursor::depth_ = 0;

WaitCursor::WaitCursor() {
    ++depth_;
    previous_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

WaitCursor::~WaitCursor() {
    --depth_;
    SetCursor(previous_ ? previous_ : LoadCursorW(nullptr, IDC_ARROW));
}

void WaitCursor::Restore() {
    if (Active()) SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}
