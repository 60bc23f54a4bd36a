// Shared by the browser's zip tests: an archive made in memory from names
// and bytes, entries in the given order, and a gate that holds an unpacking
// on its worker thread.
#pragma once

#include "source/desktop/browser/zip_unpack_job.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QThread>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <atomic>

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

// Holds the unpacking on its worker thread until opened (or stopped), then
// unpacks as the browser does; notes the thread it ran on.
struct TUnpackGate {
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
    std::atomic<QThread *> thread{nullptr};

    CZipUnpackJob::TUnpacker unpacker()
    {
        return [this](const QString &archive, const QString &folder, const std::atomic<bool> *stop,
                      const TZipProgress &progress) {
            thread.store(QThread::currentThread());
            entered.store(true);
            // Never held on the GUI thread: unpacking there fails the
            // test instead of hanging it.
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                open.store(true);
            while (!open.load() && !(stop && stop->load()))
                QThread::msleep(1);
            return CZipUnpackJob::UnpackArchiveOnly(archive, folder, stop, progress);
        };
    }
};
