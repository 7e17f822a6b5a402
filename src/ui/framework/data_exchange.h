// Data exchange between a dialog's members and its controls, in one direction per
// run: to the controls (UpdateData(false)) or from them (UpdateData(true)). Windows only.
#pragma once

#include <windows.h>

class DataExchange {
public:
    DataExchange(HWND dialog, bool saveAndValidate) : dialog_(dialog), save_(saveAndValidate) {}

    // A check box and its member: 0 clear, 1 ticked (2, indeterminate, only for
    // three-state boxes).
    void CheckBox(int id, int& value) const;
    // Attaches the member to the control with this id (both directions).
    void Control(int id, HWND& control) const;

private:
    HWND dialog_;
    bool save_;
};
