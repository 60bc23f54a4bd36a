#include "source/desktop/shell/single_instance.h"

#include "source/device/pipe/socket_folder.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString &folder)
{
    // Another user who may write there could hold or fake the lock.
    const Socket_folder_choice choice =
        folder.isEmpty() ? emulator_socket_folder_choice()
                         : Socket_folder_choice{folder.toStdString(), private_folder_problem(folder.toStdString())};
    m_problem = QString::fromStdString(choice.problem);
    const QString where = m_problem.isEmpty() ? QString::fromStdString(choice.path) : QString();
    if (where.isEmpty())
        return;
    m_lock = std::make_unique<QLockFile>(where + QStringLiteral("/VXLD"));
    // A lock of a dead process is stale at once; a live one never is.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
    // Only a lock another program holds means that program runs.
    if (!m_acquired && m_lock->error() != QLockFile::LockFailedError)
        m_problem = QStringLiteral("the lock file %1 cannot be made").arg(where + QStringLiteral("/VXLD"));
}

SingleInstance::~SingleInstance() = default;
