// The files of a firmware package that Updater writes and where each goes
// on the update disk. Other files of the package folder, the boot loader
// among them, are never written.
#pragma once

#include <QList>
#include <QString>

struct UpdateFileEntry {
    QString path;            // absolute
    quint64 diskOffset = 0;
};

// The disk offset of a package file by name, compared in upper case;
// false for any other name.
bool packageFileOffset(const QString &fileName, quint64 &offset);

// The package files of a folder in its listing order (unsorted, no hidden
// files); empty when the folder is missing or holds none, and when it holds
// one of them twice under names that differ only in case (which of the two
// is the firmware cannot be told).
QList<UpdateFileEntry> selectPackageFiles(const QString &folder);
