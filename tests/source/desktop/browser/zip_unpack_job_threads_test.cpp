// The unpacking of an archive sent to the class: on a worker thread of its
// own, its end reported on the GUI thread with the files it wrote (archives
// inside left out); stopped by the progress box's Cancel or by deleting the
// job while the worker runs, with nothing left in the Temp folder.
#include "source/desktop/browser/zip_unpack_job.h"
#include "source/desktop/dialogs/progress_box.h"
#include "tests/source/desktop/browser/zip_test_support.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_link_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

class ZipUnpackJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        ASSERT_TRUE(root.isValid());
        temp = root.path() + QStringLiteral("/Temp");
        ASSERT_TRUE(QDir().mkpath(temp));
        archive = root.path() + QStringLiteral("/Lesson.zip");
        QFile file(archive);
        const QByteArray bytes =
            zipBytes({{QStringLiteral("Lesson.vexanote"), utf16(QStringLiteral("note"))},
                      {QStringLiteral("inner.zip"), zipBytes({{QStringLiteral("Inner.vexanote"), QByteArray("x")}})},
                      {QStringLiteral("code/Zipped.vexaprgm"), QByteArray(300 * 1024, 'p')}});
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    std::unique_ptr<CZipUnpackJob> makeJob()
    {
        auto job = std::make_unique<CZipUnpackJob>(archive, QStringLiteral("Lesson.zip"), temp, gate.unpacker());
        // No receiver object is given, so Qt runs the lambda directly on the thread that emits the
        // signal. That is what makes finishedOn a proof of where the end was reported.
        QObject::connect(job.get(), &CZipUnpackJob::finished, [this] {
            ++finished;
            finishedOn = QThread::currentThread();
        });
        return job;
    }
    QStringList tempEntries() const
    {
        // Hidden entries are listed too, so a leftover whose name starts with a dot is not missed.
        return QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir root;
    QString temp;
    QString archive;
    // Outlives every job: a job waits for its worker.
    TUnpackGate gate;
    int finished = 0;
    QThread *finishedOn = nullptr;
};

TEST_F(ZipUnpackJob, UnpacksOnAWorkerAndEndsOnTheGuiThread)
{
    std::unique_ptr<CZipUnpackJob> job = makeJob();
    ASSERT_TRUE(job->start());
    ASSERT_TRUE(pumpUntil([&] { return gate.entered.load(); }));
    // Checked together with the next line: a thread that was never recorded would be null, and
    // null also differs from the GUI thread.
    EXPECT_NE(gate.thread.load(), QThread::currentThread());
    EXPECT_NE(gate.thread.load(), nullptr);
    EXPECT_EQ(finished, 0) << "ended while still held";
    gate.open = true;
    ASSERT_TRUE(pumpUntil([&] { return finished == 1; }));
    EXPECT_EQ(finishedOn, QThread::currentThread());
    EXPECT_EQ(job->progressBox(), nullptr) << "the box goes with the worker";

    // A reference into the job, so the job has to stay alive. The list is read again after
    // removeFiles, which takes away the files but leaves their paths here.
    const TZipNest &nest = job->result();
    EXPECT_EQ(nest.result, TZipResult::Ok);
    QStringList names;
    for (const QString &path : nest.files) {
        EXPECT_TRUE(path.startsWith(temp + QLatin1Char('/'))) << path.toStdString();
        names << QFileInfo(path).fileName();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Lesson.vexanote"), QStringLiteral("Zipped.vexaprgm")}))
        << "the inner archive is left out";
    EXPECT_EQ(QFileInfo(nest.files.constLast()).size(), 300 * 1024);
    job->removeFiles();
    EXPECT_FALSE(QFile::exists(nest.files.constFirst()));
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(ZipUnpackJob, StoppedWhileTheWorkerRunsLeavesNothing)
{
    const struct {
        const char *how;
        bool deleted;
    } cases[] = {{"Cancel of the progress box", false}, {"the job deleted", true}};
    for (const auto &c : cases) {
        finished = 0;
        // Still true from the first case otherwise, and the wait below would then pass before the
        // second worker had entered the gate. gate.open is never set in this test, so the stop
        // alone has to end the job.
        gate.entered = false;
        std::unique_ptr<CZipUnpackJob> job = makeJob();
        ASSERT_TRUE(job->start()) << c.how;
        ASSERT_TRUE(pumpUntil([&] { return gate.entered.load(); })) << c.how;
        EXPECT_EQ(tempEntries().size(), 1) << c.how << ": the job's own folder";
        if (c.deleted) {
            job.reset();
            // The condition is never true, so this pumps events for the whole 100 ms and gives a
            // late finished signal the chance to be counted.
            pumpUntil([] { return false; }, 100);
            EXPECT_EQ(finished, 0) << c.how;
        } else {
            ASSERT_NE(job->progressBox(), nullptr);
            job->progressBox()->cancelButton()->click();
            // Checked before any events are pumped: the click itself has to set the request, while
            // the end arrives later.
            EXPECT_TRUE(job->stopRequested()) << c.how;
            ASSERT_TRUE(pumpUntil([&] { return finished == 1; })) << c.how;
            EXPECT_EQ(job->result().result, TZipResult::Cancelled) << c.how;
            EXPECT_TRUE(job->result().files.isEmpty()) << c.how;
            job.reset();
        }
        EXPECT_EQ(tempEntries(), QStringList()) << c.how;
    }
}

// An empty path and a folder that does not exist are both refused by start itself, and the gate
// shows that no worker reached the unpacker.
TEST_F(ZipUnpackJob, NoTempFolderNoStart)
{
    CZipUnpackJob none(archive, QStringLiteral("Lesson.zip"), QString(), gate.unpacker());
    EXPECT_FALSE(none.start());
    CZipUnpackJob missing(archive, QStringLiteral("Lesson.zip"), root.path() + QStringLiteral("/absent/Temp"),
                          gate.unpacker());
    EXPECT_FALSE(missing.start());
    EXPECT_FALSE(gate.entered.load());
}

} // namespace
