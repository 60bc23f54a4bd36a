// What a calculator program killed while writing a file leaves beside its
// files, with simulated calculator programs: the piece goes when the
// calculator starts again, while a write of a program still running stays,
// and no backup ever takes a piece of a write.
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/native/host_writing_folder.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process id that no process has any more: a child that has ended.
pid_t endedProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

class KilledWriteJourney : public JourneyTest {};

TEST_F(KilledWriteJourney, ItsPieceGoesAtTheNextStartAndNoWritingPieceIsBackedUp)
{
    // What a calculator killed while writing its 3 MB note leaves, beside a
    // write of a program still running and a file no writer names.
    const QString folder = store.dir.path() + QStringLiteral("/calculators/Alpha");
    const QString writing = folder + QLatin1Char('/') + QLatin1String(HostWritingFolder);
    ASSERT_TRUE(QDir().mkpath(writing));
    const QString killed = QStringLiteral("%1/%2-7").arg(writing).arg(endedProcessId());
    const QString running = QStringLiteral("%1/%2-3").arg(writing).arg(getpid());
    const QString stray = writing + QStringLiteral("/notes.txt");
    writeFile(killed, QByteArray(2 * 1024 * 1024, 'n'));
    writeFile(running, "a write going on");
    writeFile(stray, "not a piece of a write");

    const int alpha = startCalculator(QStringLiteral("Alpha"), true);
    EXPECT_FALSE(QFileInfo::exists(killed)) << "the killed write's piece stays";
    EXPECT_TRUE(QFileInfo::exists(running)) << "a write of a program still running went";
    EXPECT_TRUE(QFileInfo::exists(stray));

    // The desktop's copy with a write going on in it: a backup has none of it.
    startDesktop();
    CCalcTreeModelItem *item = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(item);
    expand(item);
    const QString copyWriting = mirror(item) + QLatin1Char('/') + QLatin1String(HostWritingFolder);
    ASSERT_TRUE(QDir().mkpath(copyWriting));
    writeFile(QStringLiteral("%1/%2-9").arg(copyWriting).arg(getpid()), QByteArray(1024, 'w'));
    const QString archive = app->folders().backups + QStringLiteral("/alpha.zip");
    FileDialogAnswerer dialog(archive);
    trigger(item, QStringLiteral("Backup"));
    ASSERT_TRUE(QFileInfo::exists(archive)) << status().toStdString();
    const QStringList entries = archiveNames(archive);
    EXPECT_TRUE(entries.filter(QLatin1String(HostWritingFolder)).isEmpty()) << names(entries);
    EXPECT_TRUE(entries.contains(QStringLiteral("BigNote.vexanote"))) << names(entries);

    // Listed, the calculator's content has nothing of the pieces either.
    EXPECT_EQ(differingFiles(folderBytes(calculators[alpha].folder), folderBytes(mirror(item))), "");
    QDir(writing).removeRecursively();
    QDir(copyWriting).removeRecursively();
}

} // namespace
