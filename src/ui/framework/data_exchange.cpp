/*
 * Moves check-box states and control handles between a dialog's members and its controls, in the
 * one direction fixed at construction.
 */
#include "ui/framework/data_exchange.h"

void DataExchange::CheckBox(int id, int& value) const {
    const HWND box = GetDlgItem(dialog_, id);
    // A missing control leaves the member unchanged in either direction.
    if (!box) return;
    if (save_) {
        const LRESULT state = SendMessageW(box, BM_GETCHECK, 0, 0);
        value = state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0;
    } else {
        // Any value other than 1 or 2 clears the box.
        const WPARAM state = value == 1   ? BST_CHECKED
                             : value == 2 ? BST_INDETERMINATE
                                          : BST_UNCHECKED;
        SendMessageW(box, BM_SETCHECK, state, 0);
    }
}

void DataExchange::Control(int id, HWND& control) const {
    control = GetDlgItem(dialog_, id);
}
