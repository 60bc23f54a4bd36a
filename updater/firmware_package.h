// The files of a firmware package that Updater writes and where each goes
// on the update disk. Other files of the package folder, the boot loader
// among them, are never written.
#pragma once

#include <QList>
#include <QString>

#include <limits>

struct UpdateFileEntry {
    QString path;            // absolute
    quint64 diskOffset = 0;
    // Bytes the file may take from its offset on; the end of the disk
    // limits the last file further.
    quint64 room = std::numeric_limits<quint64>::max();
};

// The disk offset of a package file by name, compared in upper case;
// false for any other name.
bool packageFileOffset(const QString &fileName, quint64 &offset);

// The room of a package file at offset: up to the next file's place, or to
// the command block when that comes first.
quint64 packageFileRoom(quint64 offset);

// The package files of a folder in its listing order (unsorted, no hidden
// files, no folders); empty when the folder is missing or holds none, and
// when it holds one of them twice under names that differ only in case
// (which of the two is the firmware cannot be told). An entry with a
// package file's name that is a link or no regular file is kept, so that
// the writer refuses the package rather than write part of it.
QList<UpdateFileEntry> selectPackageFiles(const QString &folder);
