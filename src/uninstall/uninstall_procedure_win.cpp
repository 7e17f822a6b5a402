// The uninstall procedure: the handler of the uninstall request (WM_USER+1).
#include "ui/setup_dialog.h"

LRESULT SetupDialog::OnUninstallRequest(WPARAM, LPARAM) { return 0; }
