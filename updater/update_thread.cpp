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
    wait();
}

void CUpdateThread::setFile(const QString &path, quint64 diskOffset)
{
    m_path = path;
    m_diskOffset = diskOffset;
}

void CUpdateThread::run()
{
    setPriority(QThread::HighPriority);
    m_result = UPD_RUNNING;
    try {
        // The file system's own encoding, so that any folder name works.
        const std::string path = QFile::encodeName(m_path).toStdString();
        m_result = writeFirmwareFile(m_system, kUpdateDiskVendor, kUpdateDiskProduct, path,
                                     m_diskOffset, m_progress, m_message);
    } catch (...) {
        m_result = UPD_EXCEPTION;
    }
}
