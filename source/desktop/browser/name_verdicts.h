// What the browser's name box says of a typed name, before it is used: why
// it cannot be used, or the name a New operation will give when the typed
// one is taken in the folder.
#pragma once

#include "source/desktop/dialogs/name_box.h"

#include <QString>

// A new content file: suffix with its dot, "program" or "note" for the
// words. A name with a dot is refused: content is named up to its first
// dot. A taken name is numbered, "HELLO 2"; *used gets the name given.
NameRenameBox::TNameVerdict newFileVerdict(const QString &typed, const QString &folder, const QString &suffix,
                                           bool program, QString *used = nullptr);
// A new folder: the name, else " 2" to " 9" appended; *used as above.
NameRenameBox::TNameVerdict newFolderVerdict(const QString &typed, const QString &folder, QString *used = nullptr);
// A rename in the folder: a taken name is refused; a content file's new
// name (suffix not empty) holds no dot.
NameRenameBox::TNameVerdict renameVerdict(const QString &typed, const QString &folder, const QString &suffix);
// The first free "name", "name 2", ... up to tries, with the suffix; empty
// when all are taken.
QString freeNumberedName(const QString &folder, const QString &name, const QString &suffix, int tries);
