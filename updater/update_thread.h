// CUpdateThread writes one firmware file to the update disks off the GUI
// thread. The dialog gives it the package and which of its files to write
// (the writer checks the whole package first) and starts it once per
// attempt; it reads the result only after the thread has finished.
#pragma once

#include "updater/firmware_package.h"
#include "updater/update_disk_system.h"
#include "updater/update_disk_writer.h"

#include <QString>
#include <QThread>

#include <atomic>

// The identity of a calculator in update mode as a USB disk.
inline constexpr char kUpdateDiskVendor[] = "Vexa";
inline constexpr char kUpdateDiskProduct[] = "Orvane update";

class CUpdateThread : public QThread {
public:
    CUpdateThread(const UpdateDiskSystem &system, UpdateProgressFn progress,
                  UpdateMessageFn message, QObject *parent = nullptr);
    ~CUpdateThread() override;
    CUpdateThread(const CUpdateThread &) = delete;
    CUpdateThread &operator=(const CUpdateThread &) = delete;

    // Only while the thread is not running.
    void setFile(const QList<UpdateFileEntry> &package, qsizetype index);
    // -1 while running, then the writer's code, or -2 after an exception.
    UpdateResult result() const { return m_result.load(); }

protected:
    void run() override;

private:
    UpdateDiskSystem m_system;
    UpdateProgressFn m_progress;
    UpdateMessageFn m_message;
    QList<UpdateFileEntry> m_package;
    qsizetype m_index = 0;
    std::atomic<UpdateResult> m_result{UPD_RUNNING};
};
