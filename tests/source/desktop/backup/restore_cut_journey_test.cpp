// A restore or clone cut by a calculator that dies or is stopped while it
// takes the files, with simulated calculator programs: the transfer ends
// with the box of what was and was not restored, and the desktop's copy of
// the calculator lists only files the calculator holds, byte for byte.
#include "source/desktop/backup/backup_restore.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

namespace {

// A file of a backup of the sample content that the 3 MB note follows.
const QString kFirstRestored = QStringLiteral("AREA.vexaprgm");

enum class TCutBy { Kill, Terminate };
enum class TCutTransfer { Restore, Clone };

struct TCutCase {
    const char *name;
    TCutTransfer transfer;
    TCutBy by;
    // Words of the box that tells what became of the transfer.
    const char *done;
    const char *notDone;
};

void PrintTo(const TCutCase &c, std::ostream *out) { *out << c.name; }

// The names a line of the box that begins with head lists ("Restored (2):
// a, b"); none when no line begins so.
QStringList namesListedAfter(const QString &text, const QString &head)
{
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(head))
            return line.mid(line.indexOf(QStringLiteral("): ")) + 3).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    return {};
}

class RestoreCutJourney : public JourneyTest, public ::testing::WithParamInterface<TCutCase> {
protected:
    QString backUpSample(CCalcTreeModelItem *calculator)
    {
        const QString archive = app->folders().backups + QStringLiteral("/cut.zip");
        FileDialogAnswerer dialog(archive);
        trigger(calculator, QStringLiteral("Backup"));
        EXPECT_TRUE(dialog.answered) << "no file dialog";
        return archive;
    }
};

TEST_P(RestoreCutJourney, EndsWithTheBoxAndTheCopyListsOnlyWhatTheCalculatorHolds)
{
    const TCutCase &c = GetParam();
    startCalculator(QStringLiteral("Source"), true);
    const int target = startCalculator(QStringLiteral("CalcI"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("CalcI"));
    ASSERT_TRUE(sourceItem && targetItem);
    expand(sourceItem);
    expand(targetItem);
    const QString archive = backUpSample(sourceItem);
    const QStringList order = archiveNames(archive);
    ASSERT_GT(order.size(), 10);
    ASSERT_EQ(order.indexOf(QStringLiteral("BigNote.vexanote")), order.indexOf(kFirstRestored) + 1) << names(order);
    const TFileBytes saved = archiveBytes(archive);
    const QString targetFolder = calculators[target].folder;
    const QString targetCopy = mirror(targetItem);
    const std::string targetId = targetItem->deviceId;

    // Cut as soon as that file is in the calculator's folder, while the
    // 3 MB note is on its way.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (!QFileInfo::exists(targetFolder + QLatin1Char('/') + kFirstRestored))
            return;
        watch.stop();
        QProcess *process = calculators[target].process.get();
        c.by == TCutBy::Kill ? process->kill() : process->terminate();
    });
    watch.start(1);
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok}, QString::fromLatin1(c.name));
    if (c.transfer == TCutTransfer::Restore) {
        FileDialogAnswerer dialog(archive);
        trigger(targetItem, QStringLiteral("Restore"));
        EXPECT_TRUE(dialog.answered) << "no file dialog";
    } else {
        trigger(sourceItem, QStringLiteral("Clone from here"));
        trigger(targetItem, QStringLiteral("Clone to here"));
    }
    targetItem = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        const CCalcTreeModelItem *gone = model->findCalculator(targetId);
        return !gone || gone == model->rootItem();
    })) << "the calculator's item went";
    calculators[target].process->waitForFinished(kAmpleWaitMs);

    // However it left, the transfer ends with the box of what went.
    QString told;
    for (const QString &text : boxes.texts)
        if (text.contains(QStringLiteral("cut short")))
            told = text;
    ASSERT_FALSE(told.isEmpty()) << boxes.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(told.contains(QLatin1String(c.notDone))) << told.toStdString();
    EXPECT_FALSE(status().startsWith(QStringLiteral("Backup restored"))) << status().toStdString();

    // The copy lists no file the calculator does not hold, and holds its
    // bytes: each file the box names as restored, as the backup had it.
    const TFileBytes onCalculator = folderBytes(targetFolder);
    const TFileBytes copy = folderBytes(targetCopy);
    EXPECT_EQ(differingFiles(copy, onCalculator), "") << "files of the copy the calculator lacks or holds otherwise";
    const QStringList restored = namesListedAfter(told, QLatin1String(c.done));
    EXPECT_LT(restored.size(), order.size());
    for (const QString &name : restored) {
        if (name != QLatin1String("settings")) {
            EXPECT_TRUE(copy.value(name) == saved.value(name)) << name.toStdString();
        }
    }
    // The calculator may hold besides the one file it had not yet said it
    // stored when it left, which the box names.
    for (auto it = onCalculator.cbegin(); it != onCalculator.cend(); ++it) {
        if (!copy.contains(it.key())) {
            EXPECT_TRUE(told.contains(it.key() + QStringLiteral(" went, but the calculator had not yet said it stored it")))
                << it.key().toStdString() << ": " << told.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, RestoreCutJourney,
    ::testing::Values(TCutCase{"RestoreKilled", TCutTransfer::Restore, TCutBy::Kill, "Restored (", "Not restored ("},
                      TCutCase{"RestoreStopped", TCutTransfer::Restore, TCutBy::Terminate, "Restored (",
                               "Not restored ("},
                      TCutCase{"CloneKilled", TCutTransfer::Clone, TCutBy::Kill, "Cloned (", "Not cloned ("}),
    [](const ::testing::TestParamInfo<TCutCase> &info) { return info.param.name; });

} // namespace
