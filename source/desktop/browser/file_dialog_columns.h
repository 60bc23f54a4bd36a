// Qt's own file dialogs, in which the user picks backups, archives and
// picture files, start their Size column at a fixed width that cuts sizes
// such as "106.5 KiB". Once installed, every file dialog of the program
// sizes that column to its content each time it has listed a folder.
#pragma once

// Installs the watch on the application; a second call does nothing.
void fitFileDialogSizeColumns();
