#include "source/desktop/browser/zip_unpack_job.h"

#include "source/desktop/dialogs/progress_box.h"

#include <QTemporaryDir>
#include <QThread>

TZipNest CZipUnpackJob::UnpackArchiveOnly(const QString &archive, const QString &folder,
                                          const std::atomic<bool> *stop, const TZipProgress &progress)
{
    return ExtractZipNest(archive, folder, ContentZipLimits(), 1, stop, progress);
}

CZipUnpackJob::CZipUnpackJob(const QString &archive, const QString &shownName, const QString &tempFolder,
                             TUnpacker unpacker, QObject *parent)
    : QObject(parent), m_archive(archive), m_shownName(shownName), m_tempFolder(tempFolder),
      m_unpacker(unpacker ? std::move(unpacker) : TUnpacker(&CZipUnpackJob::UnpackArchiveOnly))
{
}

CZipUnpackJob::~CZipUnpackJob()
{
    requestStop();
    if (m_worker) {
        m_worker->wait();
        // Pairs with the worker's last store: what it wrote is its own no
        // more, whatever the thread's end tells a race checker.
        static_cast<void>(m_done.load(std::memory_order_acquire));
    }
    // After the worker: no progress report is on its way to the box.
    delete m_box.data();
}

ProgressBox *CZipUnpackJob::progressBox() const { return m_box.data(); }

bool CZipUnpackJob::start()
{
    if (m_worker || m_tempFolder.isEmpty())
        return false;
    m_folder = std::make_unique<QTemporaryDir>(m_tempFolder + QStringLiteral("/VXLD_XXXXXX"));
    if (!m_folder->isValid())
        return false;
    m_box = new ProgressBox(m_shownName);
    ProgressBox *box = m_box.data();
    connect(box, &QDialog::accepted, this, &CZipUnpackJob::requestStop);
    // Reports go to the box on the GUI thread; the box outlives the worker.
    const QString title = m_shownName;
    const TZipProgress progress = [box, title](std::int64_t wrote, std::int64_t declared) {
        QMetaObject::invokeMethod(
            box, [box, title, wrote, declared] { box->update(wrote, declared, title); }, Qt::QueuedConnection);
    };
    const QString folder = m_folder->path();
    m_worker.reset(QThread::create([this, folder, progress] {
        m_result = m_unpacker(m_archive, folder, &m_stop, progress);
        m_done.store(true, std::memory_order_release);
    }));
    connect(m_worker.get(), &QThread::finished, this, &CZipUnpackJob::workerEnded, Qt::QueuedConnection);
    m_worker->start();
    return true;
}

void CZipUnpackJob::workerEnded()
{
    if (!m_done.load(std::memory_order_acquire))
        return;
    m_worker->wait();
    if (m_box) {
        m_box->close();
        delete m_box.data();
    }
    emit finished();
}

void CZipUnpackJob::removeFiles()
{
    if (m_done.load(std::memory_order_acquire))
        m_folder.reset();
}
