// Shared by the browser's zip tests: an archive made in memory from names
// and bytes, entries in the given order.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using TZipEntries = QList<QPair<QString, QByteArray>>;

// The archive's bytes; empty when it cannot be made.
inline QByteArray zipBytes(const TZipEntries &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const auto &[name, data] : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return {};
        file.write(data);
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0 ? bytes : QByteArray();
}
