#include "source/desktop/single_instance.h"

#include "source/device/pipe/socket_folder.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString &folder)
{
    const QString where = folder.isEmpty() ? QString::fromStdString(emulator_socket_folder()) : folder;
    if (where.isEmpty())
        return;
    m_lock = std::make_unique<QLockFile>(where + QStringLiteral("/VXLD"));
    // A lock of a dead process is stale at once; a live one never is.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

SingleInstance::~SingleInstance() = default;
