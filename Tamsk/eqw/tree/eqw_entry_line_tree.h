// The entry line's tree form on the equation writer: installs the tree
// operations the entry line (a lower layer) reaches through its hooks.
#pragma once

void InstallEntryLineTreeHooks();
