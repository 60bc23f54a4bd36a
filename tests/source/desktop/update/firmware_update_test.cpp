// The firmware update hand-off: which Firmware folders hold a package, when
// a calculator's information offers the update, and Updater started (a
// stand-in script that records its arguments) before set-mode 3. Saves a
// picture of the question (LINKDESK_SCREENSHOT_DIR names the folder).
#include "source/desktop/update/firmware_update.h"
#include "tests/source/desktop/content_operations_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

// Connects one calculator with version 20140331 and replaces Updater with a shell script that
// records its arguments. StartFirmwareUpdate() sends through the base fixture's link, so
// modesSent() can tell whether the calculator was switched.
class FirmwareUpdate : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        calc = connect("calc-1", QStringLiteral("Alice"));
        ASSERT_NE(calc, nullptr);
        calc->appVersion = QStringLiteral("20140331");
        transfer.model = &model;
        transfer.link = &protocol;
        transfer.paceMs = 0;
        record = store.dir.path() + QStringLiteral("/updater-arguments.txt");
        // A stand-in for Updater that writes the two arguments it gets.
        recordingUpdater = store.dir.path() + QStringLiteral("/updater");
        QFile script(recordingUpdater);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes to a .part file and then renames it. The test polls for the final
        // name, so it cannot read a half-written record.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n%s\\n' \"$1\" \"$2\" > '%1.part'\nmv '%1.part' '%1'\n")
                         .arg(record)
                         .toUtf8());
        // The script must be closed before it is started: closing flushes it, and Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        SetUpdaterProgramPath(recordingUpdater);
    }
    void TearDown() override
    {
        SetUpdaterProgramPath(QString());
        ContentModelTest::TearDown();
    }
    void firmwareFiles(const QStringList &names)
    {
        for (const QString &name : names) {
            QFile file(folders.firmware + QLatin1Char('/') + name);
            // Opening for writing is enough to create an empty file, as these tests depend on
            // names and not on contents.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // The set-mode values sent since the last call.
    QList<int> modesSent()
    {
        QList<int> out;
        // Messages without data are skipped, because front() needs at least one byte.
        for (const TSentMessage &m : sent())
            if (m.command == CMD_SET_MODE && !m.data.empty())
                out << m.data.front();
        return out;
    }

    CCalcTreeModelItem *calc = nullptr;
    TCalcTransfer transfer;
    QString recordingUpdater;
    QString record;
};

TEST_F(FirmwareUpdate, OnlyThePackageFilesCountInAnyCase)
{
    // The boot file and a version marker do not make a package by themselves. One package file is
    // enough, whatever its letter case.
    const struct {
        QStringList files;
        bool asked;
    } cases[] = {
        {{}, false},
        {{QStringLiteral("DRQBOOT0.BIN"), QStringLiteral("version_20150101")}, false},
        {{QStringLiteral("MASTER.DAT")}, true},
        {{QStringLiteral("master.dat")}, true},
        {{QStringLiteral("AppsDisk.Dat"), QStringLiteral("KORVAARM.ROM")}, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.files.join(QLatin1Char(',')).toStdString());
        // The folder is rebuilt for each row, or MASTER.DAT from one row would still count in the
        // next.
        QDir(folders.firmware).removeRecursively();
        QDir().mkpath(folders.firmware);
        firmwareFiles(row.files);
        BoxAnswerer boxes({QMessageBox::No});
        EXPECT_FALSE(StartFirmwareUpdate(transfer, calc));
        ASSERT_EQ(boxes.texts.size(), 1);
        if (row.asked) {
            EXPECT_EQ(boxes.titles.at(0), QStringLiteral("Update firmware"));
            EXPECT_EQ(boxes.texts.at(0), QStringLiteral("Do you want to upgrade the firmware for this calculator ?"));
        } else {
            EXPECT_EQ(boxes.texts.at(0), QStringLiteral("No updates are available"));
        }
        EXPECT_TRUE(modesSent().isEmpty());
    }
    QDir(folders.firmware).removeRecursively();
    BoxAnswerer boxes;
    EXPECT_FALSE(StartFirmwareUpdate(transfer, calc));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("No updates are available")}) << "no Firmware folder at all";
}

TEST_F(FirmwareUpdate, YesStartsUpdaterWithBothArgumentsThenSetMode3)
{
    firmwareFiles({QStringLiteral("MASTER.DAT")});
    const QByteArray shots = qgetenv("LINKDESK_SCREENSHOT_DIR");
    BoxAnswerer boxes({QMessageBox::Yes});
    // The question is pictured before it is answered.
    boxes.timer.stop();
    QTimer picture;
    // The answerer's own timer is stopped so that it cannot close the question first. This timer
    // takes over: it fires inside the message box's event loop, saves the picture and then calls
    // poll() to give the answer.
    QObject::connect(&picture, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && !shots.isEmpty() && !box->property("answered").toBool()) {
            const QString picture = QString::fromLocal8Bit(shots) + QStringLiteral("/firmware_update_question.png");
            EXPECT_TRUE(box->grab().save(picture));
        }
        boxes.poll();
    });
    picture.start(5);
    EXPECT_TRUE(StartFirmwareUpdate(transfer, calc));
    EXPECT_EQ(modesSent(), QList<int>{3});
    QElapsedTimer timer;
    timer.start();
    // Updater runs as a separate process, so its record can appear after StartFirmwareUpdate() has
    // returned.
    while (!QFile::exists(record) && timer.elapsed() < kAmpleWaitMs)
        QThread::msleep(20);
    QFile arguments(record);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // The single quotes are part of the first argument itself, since the script prints what it
    // receives unchanged. The second argument is 1.
    EXPECT_EQ(QString::fromUtf8(arguments.readAll()),
              QStringLiteral("'%1'\n1\n").arg(QDir::toNativeSeparators(folders.firmware)));
}

TEST_F(FirmwareUpdate, AnUpdaterThatCannotStartIsShownAndNoModeIsSent)
{
    firmwareFiles({QStringLiteral("MASTER.DAT")});
    const QString missing = store.dir.path() + QStringLiteral("/no-updater");
    SetUpdaterProgramPath(missing);
    BoxAnswerer boxes({QMessageBox::Yes});
    EXPECT_FALSE(StartFirmwareUpdate(transfer, calc));
    // Two boxes appear in turn: the question at index 0, then the failure with the program's path
    // at index 1.
    ASSERT_EQ(boxes.titles.size(), 2);
    EXPECT_EQ(boxes.titles.at(1), QStringLiteral("Unable to start"));
    EXPECT_EQ(boxes.texts.at(1), QDir::toNativeSeparators(missing));
    EXPECT_TRUE(modesSent().isEmpty());
}

TEST_F(FirmwareUpdate, TheInformationOffersTheUpdateOnlyToAnOlderUsbCalculator)
{
    firmwareFiles({QStringLiteral("MASTER.DAT")});
    // The marker must be newer than the calculator's version: 20150101 beats 20140331, while an
    // equal or older one offers nothing. A calculator not on USB, a missing marker and a
    // seven-digit marker give no offer either.
    const struct {
        const char *marker;
        const char *version;
        bool viaUsb;
        bool offered;
    } cases[] = {
        {"version_20150101", "20140331", true, true},
        {"version_20140331", "20140331", true, false},
        {"version_20140101", "20140331", true, false},
        {"version_20150101", "20140331", false, false},
        {nullptr, "20140331", true, false},
        {"version_2015010", "20140331", true, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.marker ? row.marker : "no marker");
        // Markers from the previous row are removed, while MASTER.DAT stays so that a package is
        // present in each row.
        for (const QString &file : QDir(folders.firmware).entryList({QStringLiteral("version_*")}, QDir::Files))
            QFile::remove(folders.firmware + QLatin1Char('/') + file);
        if (row.marker)
            firmwareFiles({QString::fromLatin1(row.marker)});
        calc->appVersion = QString::fromLatin1(row.version);
        calc->viaUsb = row.viaUsb;
        BoxAnswerer boxes({QMessageBox::No});
        // The result says whether the question was asked, not how it was answered: the first row
        // gives true although the answer is No.
        EXPECT_EQ(OfferFirmwareUpdate(transfer, calc->deviceId), row.offered);
        EXPECT_EQ(boxes.texts.size(), row.offered ? 1 : 0);
        EXPECT_TRUE(modesSent().isEmpty()) << "No was answered";
    }
    // A device id that belongs to no connected calculator gives no offer.
    EXPECT_FALSE(OfferFirmwareUpdate(transfer, "nobody"));
}

} // namespace
