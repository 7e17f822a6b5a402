// The install procedure: the Install button's handler.
#include "ui/setup_dialog.h"

void SetupDialog::OnInstall() {}
