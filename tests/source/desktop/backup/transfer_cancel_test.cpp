// The progress box of a restore, a clone and a backup's wait for the
// content list, on a content model with a recorded link: it shows itself
// while the transfer runs, comes back when Escape hides it, and its Cancel
// stops the transfer there, with the calculator taken out of its restore
// mode and the status bar saying what did not go.
#include "source/desktop/backup/backup_archive.h"
#include "source/desktop/backup/backup_restore.h"
#include "source/desktop/backup/clone_calculator.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/dialogs/progress_box.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/system/core/system_object.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Once the transfer's progress box shows: Escape first, then, once it is
// back, Cancel.
class CancelWhenShown : public QObject {
public:
    // The transfer call blocks the test body, so this object must exist before it starts; its
    // timer then acts from the event loop that runs during the transfer.
    CancelWhenShown()
    {
        // One step is taken per tick, and a tick that finds no visible box does nothing. After
        // Escape hides the box, Cancel therefore waits for a tick at which the box shows again,
        // which is how cancelled proves that it came back.
        connect(&timer, &QTimer::timeout, this, [this] {
            ProgressBox *box = shownBox();
            if (!box)
                return;
            if (!escaped) {
                QTest::keyClick(box, Qt::Key_Escape);
                escaped = true;
                // Read straight after the key, before the box can come back; without it a box that
                // ignored Escape would pass for one that returned.
                hidden = !box->isVisible();
            } else if (!cancelled) {
                box->cancelButton()->click();
                cancelled = true;
            }
        });
        timer.start(20);
    }
    // The visible progress box, or null when there is none; a box that exists but is hidden counts
    // as none.
    static ProgressBox *shownBox()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<ProgressBox *>(widget); box && box->isVisible())
                return box;
        return nullptr;
    }
    bool escaped = false;
    bool hidden = false;
    bool cancelled = false;
    QTimer timer;
};

class TransferCancel : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        calc = connect("calc-1", QStringLiteral("Alice"));
        ASSERT_NE(calc, nullptr);
        transfer.model = &model;
        transfer.link = &protocol;
        // Forty files at this pace take four seconds: the box shows after one.
        transfer.paceMs = 100;
        // A backup holds the calculator's settings image, which sorts last.
        const QString forty = store.dir.path() + QStringLiteral("/forty");
        // The numbers are padded to two digits, 7 giving N07.vexanote, so that name order is
        // number order. The restore test relies on this to tell from a count which file comes
        // next.
        for (int i = 0; i < 39; ++i)
            writeFile(forty + QStringLiteral("/N%1.vexanote").arg(i, 2, 10, QLatin1Char('0')),
                      QByteArray("note ") + QByteArray::number(i));
        {
            // The block makes calc the current calculator just for SaveAll. It has to come before
            // the copy below, which takes calc.settings from calc's folder as the fortieth file.
            TCurrentCalculator current(calc);
            g_system->SaveAll();
        }
        ASSERT_TRUE(QFile::copy(calculatorFolder(folders, calc->folderName()) + QStringLiteral("/calc.settings"),
                                forty + QStringLiteral("/calc.settings")));
        archive = folders.backups + QStringLiteral("/forty.zip");
        ASSERT_TRUE(writeBackupZip(archive, QDir(forty)));
        // Takes what connecting and saving sent, so that modesSent later reports the transfer's
        // messages alone.
        sent();
    }
    // Set-mode values and object counts of what was sent.
    QStringList modesSent()
    {
        QStringList out;
        // A set-mode message without data is listed as "mode -1", so it fails the comparison
        // instead of reading a missing first byte.
        for (const TSentMessage &m : sent())
            if (m.command == CMD_SET_MODE)
                out << QStringLiteral("mode %1").arg(m.data.empty() ? -1 : m.data.front());
        return out;
    }

    CCalcTreeModelItem *calc = nullptr;
    TCalcTransfer transfer;
    QString archive;
};

// The files go in name order, so the count sent also names the first file left. If 12 went, N00 to
// N11 are restored, 28 are not, and the first of those is N12.vexanote.
TEST_F(TransferCancel, ARestoreStopsWhereCancelledAndSaysWhatWasNotRestored)
{
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    CancelWhenShown user;
    const TRestoreReport report = RestoreCalculator(transfer, calc->deviceId, archive);
    EXPECT_TRUE(user.hidden) << "Escape hides the box";
    ASSERT_TRUE(user.cancelled) << "the box came back and showed its Cancel";
    EXPECT_TRUE(report.cancelled);
    // The box shows after a second, by when some files have gone at this pace; a cancel that came
    // before the first or after the last would not test a partial restore.
    EXPECT_GT(report.sent, 0);
    EXPECT_LT(report.sent, 40);
    EXPECT_EQ(report.notRestored.size(), 40 - report.sent);
    EXPECT_EQ(report.notRestored.value(0), QStringLiteral("N%1.vexanote").arg(report.sent, 2, 10, QLatin1Char('0')));
    // Exactly one entry and one exit, in that order: a cancelled restore must still send the mode
    // 0.
    EXPECT_EQ(modesSent(), (QStringList{QStringLiteral("mode 1"), QStringLiteral("mode 0")}))
        << "the calculator leaves its restore mode";
    ASSERT_FALSE(status.isEmpty());
    const QString text = status.last().at(0).toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Restore : "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("cancelled after %1 of 40 files").arg(report.sent))) << text.toStdString();
    EXPECT_TRUE(text.contains(report.notRestored.value(0))) << text.toStdString();
    EXPECT_EQ(CancelWhenShown::shownBox(), nullptr) << "the box went with the restore";
}

TEST_F(TransferCancel, ACloneStopsWhereCancelled)
{
    CCalcTreeModelItem *source = connect("calc-2", QStringLiteral("Bob"));
    ASSERT_NE(source, nullptr);
    // The source's folder is emptied first, so that it holds just the forty files of the archive
    // and the counts below can be taken from 40.
    for (const QString &name : QDir(calculatorFolder(folders, source->folderName())).entryList(QDir::Files))
        QFile::remove(calculatorFolder(folders, source->folderName()) + QLatin1Char('/') + name);
    ASSERT_TRUE(stageBackupArchive(archive, calculatorFolder(folders, source->folderName())).result ==
                TZipResult::Ok);
    // The clone call is given the target alone; the source is the one set here in the model.
    model.setCloneSource(source->index());
    // Drops what connecting the second calculator sent, before the modes are counted.
    sent();
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    CancelWhenShown user;
    const TRestoreSendResult result = CloneToCalculator(transfer, calc->deviceId);
    ASSERT_TRUE(user.cancelled);
    EXPECT_TRUE(result.cancelled);
    EXPECT_LT(result.sent, 40);
    EXPECT_EQ(result.unsent.size(), 40 - result.sent);
    EXPECT_EQ(modesSent(), (QStringList{QStringLiteral("mode 1"), QStringLiteral("mode 0")}));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.last().at(0).toString().contains(QStringLiteral("not cloned")))
        << status.last().at(0).toString().toStdString();
}

// With no list the backup stays in its wait, which gives the box time to show, be hidden and come
// back. The file dialog's answerer must be in place before the call, since the dialog opens inside
// it.
TEST_F(TransferCancel, ABackupWaitingForTheContentListSavesNothingWhenCancelled)
{
    // The recorded link never answers: the list does not come.
    ASSERT_FALSE(calc->contentLoaded);
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    FileDialogAnswerer dialog(folders.backups + QStringLiteral("/waiting"));
    CancelWhenShown user;
    BackupCalculatorAt(model, calc->index(), nullptr);
    EXPECT_TRUE(dialog.answered);
    ASSERT_TRUE(user.cancelled);
    bool asked = false;
    for (const Recorded_message &m : manager.messages())
        if (m.code == MSG_SEND) {
            // The request is a single byte, the command itself; the size is compared first so that
            // an empty message is not indexed.
            auto *d = payload_of<Device_data>(m.param);
            asked = asked || (d->size() == 1 && d->bytes()[0] == CMD_LIST_CONTENT);
        }
    EXPECT_TRUE(asked) << "the content list was asked for";
    // The dialog was answered without a suffix, so the archive is looked for under the name with
    // .zip added.
    EXPECT_FALSE(QFileInfo::exists(folders.backups + QStringLiteral("/waiting.zip")));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.last().at(0).toString().contains(QStringLiteral("cancelled; nothing was saved")))
        << status.last().at(0).toString().toStdString();
}

} // namespace
