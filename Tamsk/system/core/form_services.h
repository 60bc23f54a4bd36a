// The system object's services to the input form and the expression list
// (UI layer): entry-line evaluation, number settings and the current app's
// state block.
#pragma once

void InstallFormServices();
