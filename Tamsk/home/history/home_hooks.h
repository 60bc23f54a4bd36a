// Installs what the lower layers reach of the Home views: the Home view
// entry's hooks (open, close, save and restore state) and the RPN reading
// of an entry line that forms and editors use.
#pragma once

void InstallHomeHooks();
