// CZipUnpackJob: a zip archive the browser sends to the class, unpacked on
// a worker thread of its own so that the window goes on answering. The
// worker only writes into the job's folder below the Temp folder; finished
// comes on the GUI thread once it is done, and the files stay until the job
// goes. The progress box shows itself after a second; its Cancel stops the
// unpacking. Deleting the job stops the worker, waits for it and removes the
// folder with everything unpacked into it.
#pragma once

#include "source/desktop/browser/zip_extract.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class ProgressBox;
class QTemporaryDir;
class QThread;

class CZipUnpackJob : public QObject {
    Q_OBJECT
public:
    // The unpacking, run on the worker thread: it reads the stop request
    // between blocks and reports the bytes it wrote.
    using TUnpacker = std::function<TZipNest(const QString &archive, const QString &folder,
                                             const std::atomic<bool> *stop, const TZipProgress &progress)>;

    // The archive alone with the default limits, no entry larger than the
    // largest object: archives inside it stay packed and are left out of
    // the files.
    static TZipNest UnpackArchiveOnly(const QString &archive, const QString &folder, const std::atomic<bool> *stop,
                                      const TZipProgress &progress);

    // shownName: the archive's name in the progress box and the messages.
    CZipUnpackJob(const QString &archive, const QString &shownName, const QString &tempFolder, TUnpacker unpacker,
                  QObject *parent = nullptr);
    ~CZipUnpackJob() override;

    // Starts the worker; false when no folder can be made in the Temp folder.
    bool start();
    // The worker ends at its next block with Cancelled.
    void requestStop() { m_stop.store(true); }
    bool stopRequested() const { return m_stop.load(); }
    // Once finished: the files unpacked, or why the archive was refused.
    const TZipNest &result() const { return m_result; }
    const QString &shownName() const { return m_shownName; }
    // Once finished: the folder goes with what was unpacked into it.
    void removeFiles();
    // Until finished.
    ProgressBox *progressBox() const;

signals:
    void finished();

private:
    void workerEnded();

    QString m_archive;
    QString m_shownName;
    QString m_tempFolder;
    TUnpacker m_unpacker;
    std::atomic<bool> m_stop{false};
    // Set by the worker once the result is written.
    std::atomic<bool> m_done{false};
    TZipNest m_result;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QThread> m_worker;
    QPointer<ProgressBox> m_box;
};
