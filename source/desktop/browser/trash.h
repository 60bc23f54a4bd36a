// The desktop's trash: the user's home trash of the freedesktop layout
// (the data folder's Trash, with files/ and info/). An entry goes there only
// when that trash can be made and lies on the entry's own volume; else the
// trash cannot take it, and nothing is moved anywhere.
#pragma once

#include <QFileInfo>
#include <QString>

// The home trash folder; empty when the data folder is not known.
QString homeTrashFolder();
// Whether the home trash can take the entry; *reason says why not.
bool trashCanTake(const QFileInfo &entry, QString *reason);
// Moves the entry into the home trash; false when it stayed where it was.
bool moveEntryToTrash(const QFileInfo &entry);
// Removes the entry for good: a file or link, or a folder with all it
// holds (links inside are removed, never followed).
bool deleteEntryForGood(const QFileInfo &entry);
