// One desktop program per logged-in user: a lock file named "VXLD" in the
// user's private runtime folder (the folder the emulator's link sockets
// use). A lock left by a process that no longer runs is taken over; a
// folder that is not private to this user is never used, and the reason is
// kept for the user.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

class SingleInstance {
public:
    // folder: where the lock lives; empty: the emulator's socket folder.
    explicit SingleInstance(const QString &folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process holds the lock (false also when no private
    // folder exists: then nothing may start).
    bool acquired() const { return m_acquired; }
    // Why no private folder could be used (English, names the folder);
    // empty when there is one, whether or not another program holds it.
    QString problem() const { return m_problem; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
    QString m_problem;
};
