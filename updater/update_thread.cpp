/*
 * Runs writePackageFile on a QThread: setFile stores the package and index, run converts the
 * entries and leaves the outcome in the atomic m_result.
 */
#include "updater/update_thread.h"

#include <QFile>

CUpdateThread::CUpdateThread(const UpdateDiskSystem &system, UpdateProgressFn progress,
                             UpdateMessageFn message, QObject *parent)
    : QThread(parent), m_system(system), m_progress(std::move(progress)),
      m_message(std::move(message))
{
}

CUpdateThread::~CUpdateThread()
{
    // run() uses this object's members, so destruction blocks until it has returned.
    wait();
}

void CUpdateThread::setFile(const QList<UpdateFileEntry> &package, qsizetype index)
{
    m_package = package;
    m_index = index;
}

void CUpdateThread::run()
{
    setPriority(QThread::HighPriority);
    m_result = UPD_RUNNING;
    try {
        // The file system's own encoding, so that any folder name works.
        std::vector<PackageFilePlace> package;
        // Order is kept, so m_index still points at the same file.
        for (const UpdateFileEntry &entry : m_package)
            package.push_back(PackageFilePlace{QFile::encodeName(entry.path).toStdString(),
                                               entry.diskOffset, entry.room});
        // An index of -1 becomes the largest size_t, which the writer answers with 105.
        m_result = writePackageFile(m_system, kUpdateDiskVendor, kUpdateDiskProduct, package,
                                    static_cast<std::size_t>(m_index), m_progress, m_message);
    } catch (...) {
        m_result = UPD_EXCEPTION;
    }
}
