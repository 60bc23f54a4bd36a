// A calculator that holds much more than the desktop keeps queued for one
// device, with a simulated calculator program, while the desktop's main
// thread is busy most of the time: the calculator is listed, backed up,
// restored onto an empty calculator and cloned onto another, and stays
// connected throughout (it is slowed, never dropped). Every file arrives
// byte for byte on both sides: the calculators' folders, the desktop's
// copies of them and the archive.
#include "source/desktop/backup/restore_sending.h"
#include "source/device/link_budget.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <chrono>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Notes of nearly the largest size a message carries, and many small ones.
constexpr int kLargeNotes = 9;
constexpr int kLargeNoteUnits = 1'500'000;
constexpr int kSmallNotes = 80;
constexpr int kSmallNoteUnits = 10'000;
// Long enough for any wait of the journey on a slow machine.
constexpr int kTransferLimitMs = 600'000;

// A note's file: text that compresses little, then its terminator.
QByteArray noteFile(std::mt19937 &random, int units)
{
    std::uniform_int_distribution<int> ideograph(0x4E00, 0x9FFF);
    QString text;
    text.reserve(units);
    for (int i = 0; i < units - 1; ++i)
        text.append(QChar(char16_t(i % 61 == 60 ? u'\n' : char16_t(ideograph(random)))));
    text.append(QChar(u'\0'));
    return utf16(text);
}

// Keeps the main thread busy for most of the time, as a desktop that
// paints, converts or saves something large is: it handles nothing for
// 300 ms, then handles what came for 150 ms, and so on.
class BusyMainThread {
public:
    BusyMainThread()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            std::this_thread::sleep_for(300ms);
            m_timer.start(150);
        });
        m_timer.start(150);
    }

private:
    QTimer m_timer;
};

class LargeContentJourney : public JourneyTest {
protected:
    // The calculator of that name with the notes in its folder before it
    // starts, beside the sample content.
    int startLargeCalculator(const QString &name)
    {
        const QString folder = store.dir.path() + QStringLiteral("/calculators/") + name;
        QDir().mkpath(folder);
        std::mt19937 random(151);
        for (int i = 1; i <= kLargeNotes; ++i)
            writeFile(folder + QStringLiteral("/Large%1.vexanote").arg(i), noteFile(random, kLargeNoteUnits));
        for (int i = 1; i <= kSmallNotes; ++i)
            writeFile(folder + QStringLiteral("/Small%1.vexanote").arg(i, 3, 10, QLatin1Char('0')),
                      noteFile(random, kSmallNoteUnits + i));
        return startCalculator(name, true);
    }
    // Counts the calculators that leave the tree from now on: one that
    // comes back is a new row.
    void countDepartures()
    {
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, model,
                         [this](const QModelIndex &parent, int first, int last) {
                             if (!parent.isValid())
                                 departures += last - first + 1;
                         });
    }
    // Waits until the calculator has sent its list; false when it left.
    bool loaded(CCalcTreeModelItem *calculator)
    {
        pumpUntil([&] { return departures > 0 || calculator->contentLoaded; }, kTransferLimitMs);
        return departures == 0 && calculator->contentLoaded;
    }
    // Expands the calculator, as a user opens it, and waits for its list.
    bool expandAndWait(CCalcTreeModelItem *calculator)
    {
        app->treeView()->expand(app->treeProxy()->mapFromSource(calculator->index()));
        return loaded(calculator);
    }
    // Every file of the calculator's folder and of the desktop's copy of
    // it, and what differs between them: "" when both hold the same files.
    std::string copyDiffers(const QString &calculatorFolder, const CCalcTreeModelItem *calculator)
    {
        const TFileBytes held = folderBytes(calculatorFolder);
        const TFileBytes copy = folderBytes(mirror(calculator));
        if (held.keys() != copy.keys())
            return "calculator: " + names(held.keys()) + "; copy: " + names(copy.keys());
        return differingFiles(held, copy);
    }
    // The target's files against the source's: the same names and bytes,
    // but for the "settings" record, which keeps the target's name.
    static std::string targetDiffers(const TFileBytes &source, const TFileBytes &target)
    {
        TFileBytes want = source, have = target;
        want.remove(QLatin1String(CalcNameFile));
        have.remove(QLatin1String(CalcNameFile));
        if (want.keys() != have.keys())
            return "source: " + names(want.keys()) + "; target: " + names(have.keys());
        return differingFiles(want, have);
    }
    int departures = 0;

    static qint64 totalBytes(const TFileBytes &files)
    {
        qint64 total = 0;
        for (const QByteArray &bytes : files)
            total += bytes.size();
        return total;
    }
};

TEST_F(LargeContentJourney, ListedBackedUpRestoredAndClonedWhileTheDesktopIsBusy)
{
    const int source = startLargeCalculator(QStringLiteral("Source"));
    const int restored = startCalculator(QStringLiteral("Restored"), false);
    const int cloned = startCalculator(QStringLiteral("Cloned"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *restoredItem = listed(QStringLiteral("Restored"));
    CCalcTreeModelItem *clonedItem = listed(QStringLiteral("Cloned"));
    ASSERT_TRUE(sourceItem && restoredItem && clonedItem);
    countDepartures();
    BusyMainThread busy;

    // Listed.
    ASSERT_TRUE(expandAndWait(sourceItem)) << status().toStdString();
    // Listing it, the calculator saved its content first: that is what it holds.
    const TFileBytes sourceFiles = folderBytes(calculators[source].folder);
    ASSERT_GE(totalBytes(sourceFiles), qint64(30) << 20);
    ASSERT_GT(totalBytes(sourceFiles), qint64(4 * LINK_QUEUE_BOUND));
    ASSERT_GE(sourceFiles.size(), kLargeNotes + kSmallNotes);
    EXPECT_EQ(copyDiffers(calculators[source].folder, sourceItem), "");

    // Backed up.
    const QString archive = app->folders().backups + QStringLiteral("/large.zip");
    {
        FileDialogAnswerer dialog(archive);
        trigger(sourceItem, QStringLiteral("Backup"));
        EXPECT_TRUE(dialog.answered) << "no file dialog";
    }
    EXPECT_TRUE(status().startsWith(QStringLiteral("Backup saved : "))) << status().toStdString();
    const TFileBytes saved = archiveBytes(archive);
    EXPECT_EQ(names(saved.keys()), names(sourceFiles.keys())) << "the backup holds what the calculator holds";
    EXPECT_EQ(differingFiles(sourceFiles, saved), "");

    // Restored onto an empty calculator, which is then listed again.
    {
        FileDialogAnswerer dialog(archive);
        BoxAnswerer boxes({QMessageBox::Yes});
        trigger(restoredItem, QStringLiteral("Restore"));
        EXPECT_TRUE(dialog.answered) << "no file dialog";
        EXPECT_EQ(boxes.texts.size(), 1) << "the question alone";
    }
    ASSERT_TRUE(loaded(restoredItem)) << status().toStdString();
    EXPECT_EQ(targetDiffers(sourceFiles, folderBytes(calculators[restored].folder)), "");
    EXPECT_EQ(copyDiffers(calculators[restored].folder, restoredItem), "");
    EXPECT_TRUE(status().startsWith(QStringLiteral("Backup restored : "))) << status().toStdString();

    // Cloned onto another.
    trigger(sourceItem, QStringLiteral("Clone from here"));
    {
        BoxAnswerer agree({QMessageBox::Yes});
        trigger(clonedItem, QStringLiteral("Clone to here"));
        EXPECT_EQ(agree.texts.size(), 1);
    }
    ASSERT_TRUE(loaded(clonedItem)) << status().toStdString();
    EXPECT_EQ(targetDiffers(sourceFiles, folderBytes(calculators[cloned].folder)), "");
    EXPECT_EQ(copyDiffers(calculators[cloned].folder, clonedItem), "");
    EXPECT_TRUE(status().startsWith(QStringLiteral("Clone to here : Cloned now holds the content of Source")))
        << status().toStdString();

    // Nothing was dropped on the way: no calculator left, none was told.
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(departures, 0);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_FALSE(status().contains(QStringLiteral("disconnected"))) << status().toStdString();
    EXPECT_TRUE(differingFiles(sourceFiles, folderBytes(calculators[source].folder)).empty())
        << "the source is as it was";
    const QByteArray shots = qgetenv("LINKDESK_SCREENSHOTS");
    if (!shots.isEmpty())
        app->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/large-content-cloned.png"));
}

} // namespace
