// The website and support e-mail buttons and the choice of another installation folder.
#include "ui/setup_dialog.h"

void SetupDialog::OnWebsite() {}

void SetupDialog::OnEmail() {}

void SetupDialog::OnChangeFolder() {}
