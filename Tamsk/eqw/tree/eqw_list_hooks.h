// The equation writer's services to the expression list (a lower layer):
// textbook cells from the tree cache and the read-only Show viewer.
#pragma once

void InstallEquationListHooks();
