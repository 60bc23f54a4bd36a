/*
 * Checks that one folder admits one running instance at a time, by way of a lock file named VXLD
 * inside it. Constructing a SingleInstance tries for the lock, acquired() tells the outcome and
 * destruction gives the lock up, so the lifetimes of the objects drive the tests. A refusal
 * because of the folder's permissions explains itself through problem(), while a lock held by
 * another instance leaves that text empty.
 */
#include "source/desktop/shell/single_instance.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

namespace {

TEST(SingleInstance, OnlyTheFirstHoldsTheLockUntilItEnds)
{
    desktopApplication();
    QTemporaryDir folder;
    auto first = std::make_unique<SingleInstance>(folder.path());
    EXPECT_TRUE(first->acquired());
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/VXLD")));
    EXPECT_FALSE(SingleInstance(folder.path()).acquired());
    // The holder must be gone before the next try, which would otherwise be refused like the one
    // above.
    first.reset();
    EXPECT_TRUE(SingleInstance(folder.path()).acquired());
}

TEST(SingleInstance, AFolderOthersMayWriteToIsNotUsedAndSaysWhy)
{
    desktopApplication();
    QTemporaryDir open;
    // Owner and others get full access and the group none; the write right for others is what
    // rules the folder out.
    ASSERT_TRUE(QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::WriteOther |
                                                       QFileDevice::ReadOther | QFileDevice::ExeOther));
    const SingleInstance instance(open.path());
    EXPECT_FALSE(instance.acquired());
    EXPECT_TRUE(instance.problem().contains(open.path())) << instance.problem().toStdString();
    EXPECT_FALSE(QFile::exists(open.path() + QStringLiteral("/VXLD"))) << "no lock is made there";

    // A private folder: the lock is taken and there is nothing to say.
    QTemporaryDir own;
    const SingleInstance first(own.path());
    EXPECT_TRUE(first.acquired());
    EXPECT_TRUE(first.problem().isEmpty());
    // Held by the first: the second has nothing to say either.
    EXPECT_TRUE(SingleInstance(own.path()).problem().isEmpty());
}

TEST(SingleInstance, LockOfAProcessThatEndedIsTakenOver)
{
    desktopApplication();
    QTemporaryDir folder;
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForStarted());
    // The id is read while QProcess still has it, as it is reset once the process finishes.
    // Waiting for the end then makes sure the id belongs to no live child.
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QFile lock(folder.path() + QStringLiteral("/VXLD"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lock file's own layout: process id, application name, host name.
    lock.write(QByteArray::number(deadPid) + '\n' +
               QCoreApplication::applicationName().toUtf8() + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n');
    // Closing flushes the buffered text, so the instance below finds the complete lock file.
    lock.close();
    EXPECT_TRUE(SingleInstance(folder.path()).acquired());
}

} // namespace
