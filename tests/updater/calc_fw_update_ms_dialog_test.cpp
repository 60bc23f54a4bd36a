/*
 * Runs the update dialog against a fake disk tree and checks what its labels show and what bytes
 * reach the disk file. The fixture gives each test its own tree and a set of system calls, of
 * which a test replaces single ones before it hands the set to the dialog's constructor. The work
 * goes on in the background after startUpdate returns, so tests pump events through waitFor until
 * isBusy turns false and only then look at the outcome.
 */
#include "updater/calc_fw_update_ms_dialog.h"

#include "updater/command_block.h"
#include "updater/updater_texts.h"
#include "tests/updater/fake_update_disk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

QApplication &application()
{
    // QApplication keeps using argc and argv after its constructor, so they have to live as long
    // as it does. The static instance serves all tests, as Qt allows one application object at a
    // time.
    static int argc = 1;
    static char name[] = "test_updater";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

template <class Done>
bool waitFor(Done done, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    // Events are pumped while waiting, because the dialog's timers and queued signals need the
    // event loop. The condition is tried before the clock, so one that already holds succeeds at
    // once.
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

QString line(const QDialog &dialog, const char *name)
{
    // The name has to be the object name of a label in the dialog: findChild returns null
    // otherwise, and the result is used unchecked.
    return dialog.findChild<QLabel *>(QLatin1String(name))->text();
}

class UpdaterDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is built.
        application();
        sys = tree.system();
    }

    QString packageFolder(const std::vector<std::pair<const char *, std::size_t>> &files)
    {
        const std::string folder = tree.folder("Firmware");
        // The size is also the pattern's second argument, so a test can rebuild the expected bytes
        // from the size alone, as in patternBytes(3000, 3000).
        for (const auto &[name, size] : files)
            writeFileBytes(folder + "/" + name, patternBytes(size, static_cast<unsigned>(size)));
        return QString::fromStdString(folder);
    }

    FakeUpdateDiskTree tree;
    UpdateDiskSystem sys;
};

TEST_F(UpdaterDialog, MissingArgumentsGiveTheDefaultFolderAndTheSystemLanguage)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty folder and language -1 are what parseUpdaterArguments returns when the arguments
    // are not a folder and a language. An explicit 3 is kept.
    struct Case {
        int language;
        int expected;
    } cases[] = {{-1, languageFromLocale()}, {3, 3}};
    for (const Case &c : cases) {
        CCalcFWUpdateMSDialog dialog(QString(), c.language, sys);
        EXPECT_EQ(dialog.folder(), documents + QStringLiteral("/Vexa Linkdesk/Firmware"));
        EXPECT_EQ(dialog.language(), c.expected);
    }
    EXPECT_EQ(tree.sleeps().front(), 3000);  // time for the calculator to switch
}

TEST_F(UpdaterDialog, ALanguageOutOfRangeShowsEnglish)
{
    // These values lie on both sides of the valid range, and 0 is also what a language argument
    // that is no number parses to. Only the shown texts fall back; language() still returns the
    // number given.
    for (int language : {0, 10, 42}) {
        CCalcFWUpdateMSDialog dialog(QStringLiteral("/nonexistent"), language, sys);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Firmware update")) << language;
        EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("cancel"))->text(),
                  QStringLiteral("Cancel"));
        EXPECT_EQ(dialog.language(), language);
    }
}

TEST_F(UpdaterDialog, AFolderWithOnlyTheBootLoaderHasNoUpdates)
{
    CCalcFWUpdateMSDialog dialog(packageFolder({{"DRQBOOT0.BIN", 100}}), 1, sys);
    dialog.show();
    // With nothing to write, the dialog is idle again when this returns, so the checks follow
    // without waitFor.
    dialog.startUpdate();
    EXPECT_EQ(line(dialog, "line1"), QStringLiteral("No updates are available"));
    EXPECT_FALSE(dialog.isBusy());
    EXPECT_TRUE(dialog.findChild<QProgressBar *>(QStringLiteral("progress"))->isHidden());
    EXPECT_TRUE(dialog.close());
}

TEST_F(UpdaterDialog, WritesEachPackageFileAtItsOffsetThenSaysDone)
{
    // Room for the last file behind its place.
    const std::string disk = tree.addDisk({"sdb"}, 0x500000 + 4096, 0xEE);
    // Atomic because disk calls may come from the update's own thread while the test reads the
    // count.
    std::atomic<int> endCommands{0};
    sys.writeDisk = [&endCommands](int fd, const void *data, std::size_t size, std::uint64_t offset) {
        // The offset picks out command blocks from package data. Each write is still passed on, so
        // the disk file receives everything.
        if (offset == kCommandBlockOffset &&
            decodeCommandReply({static_cast<const std::uint8_t *>(data), size}).command == UPD_CMD_END)
            ++endCommands;
        return standardDiskSystem().writeDisk(fd, data, size, offset);
    };
    // File names are matched whatever their case, and notes.txt has to be passed over: only two
    // messages are expected below.
    const QString folder =
        packageFolder({{"appsdisk.dat", 3000}, {"Master.Dat", 40000}, {"notes.txt", 10}});
    {
        // The inner block ends the dialog's life before the last count of end commands is checked.
        CCalcFWUpdateMSDialog dialog(folder, 1, sys);
        dialog.setMonitorInterval(5);
        // Connected before startUpdate so that no message is missed.
        QSignalSpy messages(&dialog, &CCalcFWUpdateMSDialog::updateMessage);
        dialog.show();
        dialog.startUpdate();
        EXPECT_TRUE(dialog.isBusy());
        // A close during the update is refused; the same call succeeds once the work is over.
        EXPECT_FALSE(dialog.close());
        ASSERT_TRUE(waitFor([&] { return !dialog.isBusy(); }));

        EXPECT_EQ(line(dialog, "line1"), QStringLiteral("Done"));
        EXPECT_EQ(line(dialog, "line2"), QString());
        EXPECT_EQ(line(dialog, "line3"), QString());
        EXPECT_TRUE(dialog.findChild<QPushButton *>(QStringLiteral("cancel"))->isHidden());
        EXPECT_TRUE(dialog.findChild<QProgressBar *>(QStringLiteral("progress"))->isHidden());
        EXPECT_EQ(dialog.findChild<QProgressBar *>(QStringLiteral("progress"))->value(), 100);

        QStringList seen;
        for (const QList<QVariant> &signal : messages)
            seen << signal.at(0).toString();
        // Sorting takes the order of the files out of the check. Capital M sorts before small a,
        // so Master.Dat comes first.
        seen.sort();
        EXPECT_EQ(seen, (QStringList{QStringLiteral("Updating : Update: %1/Master.Dat.").arg(folder),
                                     QStringLiteral("Updating : Update: %1/appsdisk.dat.").arg(folder)}));
        EXPECT_EQ(readFileBytes(disk, 0x100000, 40000), patternBytes(40000, 40000));
        EXPECT_EQ(readFileBytes(disk, 0x500000, 3000), patternBytes(3000, 3000));
        EXPECT_EQ(endCommands.load(), 1);
        EXPECT_TRUE(dialog.close());
    }
    EXPECT_EQ(endCommands.load(), 2);  // once more on the way out
}

TEST_F(UpdaterDialog, WithoutACalculatorEachFileIsTriedSixTimes)
{
    QStringList retries;
    // The replaced sleepMs needs a label of a dialog that does not exist yet, so it goes through
    // this pointer. A sleep during construction finds it null, which is why only the 2000 ms
    // sleeps may use it.
    CCalcFWUpdateMSDialog *shown = nullptr;
    // Keeps the tree's own sleepMs; calling sys.sleepMs from the lambda would make it call itself.
    const UpdateDiskSystem quiet = sys;
    sys.sleepMs = [&](int ms) {
        // 2000 ms is the pause before a retry, when line1 shows the retry's number.
        if (ms == 2000)
            retries << shown->findChild<QLabel *>(QStringLiteral("line1"))->text();
        quiet.sleepMs(ms);
    };
    CCalcFWUpdateMSDialog dialog(packageFolder({{"MASTER.DAT", 100}}), 1, sys);
    shown = &dialog;
    dialog.setMonitorInterval(1);
    dialog.startUpdate();
    ASSERT_TRUE(waitFor([&] { return !dialog.isBusy(); }));
    // Six tries have five pauses between them. No pause follows the last failure, and the final
    // text carries no retry number.
    EXPECT_EQ(retries, (QStringList{
        QStringLiteral("Update failed (104), Retry: 1"), QStringLiteral("Update failed (104), Retry: 2"),
        QStringLiteral("Update failed (104), Retry: 3"), QStringLiteral("Update failed (104), Retry: 4"),
        QStringLiteral("Update failed (104), Retry: 5")}));
    EXPECT_EQ(line(dialog, "line1"), QStringLiteral("Update failed (104)"));
}

TEST_F(UpdaterDialog, RefusesToCloseWhileAFileIsWritten)
{
    tree.addDisk({"sdb"}, 100000);
    // Shared ownership keeps the flag alive for as long as some copy of the lambda can still be
    // called.
    auto release = std::make_shared<std::atomic<bool>>(false);
    sys.readSource = [release](int fd, void *data, std::size_t size, std::uint64_t offset) {
        // Holds the update inside a read, so it stays busy until the test sets the flag.
        while (!release->load())
            QThread::msleep(1);
        return standardDiskSystem().readSource(fd, data, size, offset);
    };
    CCalcFWUpdateMSDialog dialog(packageFolder({{"KORVAARM.ROM", 1000}}), 1, sys);
    dialog.setMonitorInterval(5);
    dialog.show();
    dialog.startUpdate();
    // The condition is never true, so this just pumps events for 50 ms, and the result is of no
    // interest.
    waitFor([] { return false; }, 50);
    EXPECT_FALSE(dialog.close());
    // QDialog also calls reject for the Escape key, a way out that does not start with close().
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());

    release->store(true);
    ASSERT_TRUE(waitFor([&] { return !dialog.isBusy(); }));
    EXPECT_EQ(line(dialog, "line1"), QStringLiteral("Done"));
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UpdaterDialog, APackageThatDoesNotFitIsRefusedAtOnceAndNamesTheFile)
{
    const std::string disk = tree.addDisk({"sdb"}, 200000, 0xEE);
    const std::vector<std::uint8_t> before = readFileBytes(disk);
    // The disk's 200000 bytes exceed the file's 87041, so the refusal concerns the file's own
    // place and not the end of the disk.
    CCalcFWUpdateMSDialog dialog(packageFolder({{"KORVAARM.ROM", 87041}}), 1, sys);
    dialog.setMonitorInterval(5);
    dialog.startUpdate();
    ASSERT_TRUE(waitFor([&] { return !dialog.isBusy(); }));

    EXPECT_EQ(line(dialog, "line1"),
              QStringLiteral("Update refused: KORVAARM.ROM does not fit its place on the disk."));
    // No 2000 ms pause among the sleeps means that no retry took place.
    const std::vector<int> sleeps = tree.sleeps();
    EXPECT_TRUE(std::find(sleeps.begin(), sleeps.end(), 2000) == sleeps.end()) << "retried";
    // Only the end step's command block differs.
    const std::vector<std::uint8_t> after = readFileBytes(disk);
    ASSERT_EQ(after.size(), before.size());
    const auto blockStart = static_cast<std::ptrdiff_t>(kCommandBlockOffset);
    const auto blockEnd = blockStart + static_cast<std::ptrdiff_t>(kCommandBlockSize);
    // Everything before and after the command block has to keep its old bytes, so a partly written
    // file would show here.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + blockStart, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + blockEnd, before.end(), after.begin() + blockEnd));
    EXPECT_EQ(decodeCommandReply({after.data() + blockStart, kCommandBlockSize}).command, UPD_CMD_END);
}

TEST_F(UpdaterDialog, ShowsFolderNamesAsPlainText)
{
    // QLabel guesses the format by default and would take these tags as markup.
    const std::string folder = tree.folder("<b>BOLD</b>");
    writeFileBytes(folder + "/MASTER.DAT", patternBytes(100));
    CCalcFWUpdateMSDialog dialog(QString::fromStdString(folder), 1, sys);
    dialog.setMonitorInterval(1);
    dialog.show();
    dialog.startUpdate();
    EXPECT_EQ(line(dialog, "line3"), QString::fromStdString(folder + "/MASTER.DAT"));
    // text() returns the string as it was set in either format, so only textFormat tells how it is
    // drawn.
    for (const char *name : {"line1", "line2", "line3", "line4"})
        EXPECT_EQ(dialog.findChild<QLabel *>(QLatin1String(name))->textFormat(), Qt::PlainText) << name;
    // Lets the update finish before the dialog is destroyed.
    ASSERT_TRUE(waitFor([&] { return !dialog.isBusy(); }));
}

} // namespace
