// What the progress box of a backup shows, with simulated calculator
// programs and both sides' bytes compared: while a calculator's content
// list comes it counts the files and bytes that came, while the archive is
// written it moves with the bytes written, and its Cancel, at either
// stage, leaves no archive and nothing half written beside it, and the
// calculator as it was. A restore or a clone moves with its files and
// counts the list that comes after it; its Cancel puts the calculator back
// as it was, byte for byte, out of its restore mode, with Linkdesk's copy
// of it the same.
#include "source/desktop/dialogs/progress_box.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QPushButton>
#include <QShortcut>
#include <QRegularExpression>

#include <functional>
#include <string_view>

namespace {

// Reads every progress box at each turn of the event loop: the texts it
// showed, in order, and the percents; clicks its Cancel once a text
// matches when told to.
class ProgressWatcher : public QObject {
public:
    explicit ProgressWatcher(std::function<bool(const QString &)> cancelWhen = {},
                             std::function<void(ProgressBox *)> stop = {})
        : cancelWhen(std::move(cancelWhen)), stop(std::move(stop))
    {
        connect(&timer, &QTimer::timeout, this, [this] { look(); });
        timer.start(0);
    }
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<ProgressBox *>(widget);
            if (!box)
                continue;
            const QString text = box->statusText();
            if (texts.isEmpty() || texts.last() != text) {
                texts << text;
                shoot(box);
            }
            percents << box->percent();
            if (cancelWhen && !cancelled && cancelWhen(text)) {
                cancelled = true;
                if (stop)
                    stop(box);
                else
                    box->cancelButton()->click();
            }
        }
    }
    // Every fifth box seen, in the folder LINKDESK_SCREENSHOTS names, when
    // it names one.
    void shoot(ProgressBox *box)
    {
        const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
        if (!folder.isEmpty() && texts.size() % 5 == 1)
            box->grab().save(QStringLiteral("%1/progress-%2.png").arg(QString::fromLocal8Bit(folder)).arg(texts.size()));
    }
    // The file counts the texts of a content list gave, in order.
    QList<int> listedCounts(const QString &calculator) const
    {
        const QRegularExpression counted(QStringLiteral("^%1: (\\d+) files? \\(.+\\) received$")
                                             .arg(QRegularExpression::escape(calculator)));
        QList<int> counts;
        for (const QString &text : texts)
            if (const QRegularExpressionMatch match = counted.match(text); match.hasMatch())
                counts << match.captured(1).toInt();
        return counts;
    }
    std::function<bool(const QString &)> cancelWhen;
    // How the box is stopped; its Cancel when none is given.
    std::function<void(ProgressBox *)> stop;
    bool cancelled = false;
    QStringList texts;
    QList<int> percents;
    QTimer timer;
};

class TransferProgressJourney : public JourneyTest {
protected:
    // Alpha with the sample content and, beside its big note, copies of it
    // under other names: a content list long enough to be watched.
    int startAlphaWithNotes(int copies)
    {
        return startAlphaWithBigNoteCopies(
            copies, [](int n) { return QStringLiteral("Copy%1.vexanote").arg(n, 2, 10, QLatin1Char('0')); });
    }
    QString backups() const { return app->folders().backups; }
};

TEST_F(TransferProgressJourney, ABackupCountsTheListThatComesAndTheBytesItWrites)
{
    const int alpha = startAlphaWithNotes(8);
    startDesktop();
    CCalcTreeModelItem *item = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(item);
    ASSERT_FALSE(item->contentLoaded) << "the backup has the list come";

    const QString archive = backups() + QStringLiteral("/alpha.zip");
    ProgressWatcher watcher;
    backUp(item, archive);

    const QList<int> counts = watcher.listedCounts(QStringLiteral("Alpha"));
    ASSERT_GE(counts.size(), 3) << "the count moves while the list comes: " << names(watcher.texts);
    for (int n = 1; n < counts.size(); ++n)
        EXPECT_GT(counts.at(n), counts.at(n - 1)) << names(watcher.texts);
    EXPECT_GE(counts.last(), 8) << "the notes came one by one";
    // The writing moves with the bytes, its file named.
    EXPECT_TRUE(watcher.texts.filter(QStringLiteral("alpha.zip: Copy")).size() >= 2) << names(watcher.texts);
    bool between = false;
    for (int percent : watcher.percents)
        between = between || (percent > 0 && percent < 100);
    EXPECT_TRUE(between) << "the bar moves while the archive is written";
    EXPECT_EQ(watcher.percents.last(), 100);
    expectBackupHolds(archive, folderBytes(calculators[std::size_t(alpha)].folder));
}

TEST_F(TransferProgressJourney, ACancelledBackupLeavesNoArchiveAndTheCalculatorAsItWas)
{
    const int alpha = startAlphaWithNotes(4);
    startDesktop();
    CCalcTreeModelItem *item = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(item);
    // Listed once: the calculator wrote what a listing writes.
    expand(item);
    const TFileBytes calculatorBefore = folderBytes(calculators[std::size_t(alpha)].folder);
    const struct {
        const char *stage;
        // Listed again first, as Refresh does.
        bool refreshed;
        // The text of the box at which Cancel is pressed.
        QString at;
    } cases[] = {
        {"while the list comes", true, QStringLiteral(" received")},
        {"while the archive is written", false, QStringLiteral("alpha.zip: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stage);
        ASSERT_TRUE(pumpUntil([&] { return item->contentLoaded; }, 30000));
        // The tree's Refresh, as its context menu runs it.
        if (c.refreshed)
            model->refreshIndex(item->index());
        const QString archive = backups() + QStringLiteral("/alpha.zip");
        ProgressWatcher watcher([&](const QString &text) { return text.contains(c.at); });
        {
            FileDialogAnswerer dialog(archive);
            trigger(item, QStringLiteral("Backup"));
            EXPECT_TRUE(dialog.answered);
        }
        EXPECT_TRUE(watcher.cancelled) << names(watcher.texts);
        EXPECT_TRUE(status().endsWith(QStringLiteral(" - cancelled; nothing was saved"))) << status().toStdString();
        // No archive, and nothing half written beside it.
        EXPECT_EQ(names(QDir(backups()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)), "");
        // The listing the user asked for ends all the same; the backup sent
        // the calculator nothing.
        ASSERT_TRUE(pumpUntil([&] { return item->contentLoaded; }, 30000));
        EXPECT_EQ(differingFiles(calculatorBefore, folderBytes(calculators[std::size_t(alpha)].folder)), "");
        EXPECT_EQ(names(folderBytes(calculators[std::size_t(alpha)].folder).keys()), names(calculatorBefore.keys()));
    }
}

TEST_F(TransferProgressJourney, TheQuitKeyDuringABackupStopsItAndThenClosesTheWindow)
{
    startAlphaWithNotes(8);
    startDesktop();
    CCalcTreeModelItem *item = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(item);
    expand(item);
    const QString archive = backups() + QStringLiteral("/alpha.zip");
    // While the archive is written, the box's quit key, as the box's
    // shortcut takes it (the platform names the key).
    bool pressed = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &user, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<ProgressBox *>(widget);
            if (!box || pressed || !box->statusText().contains(QStringLiteral("alpha.zip: ")))
                continue;
            auto *quit = box->findChild<QShortcut *>();
            ASSERT_NE(quit, nullptr);
            EXPECT_EQ(quit->key(), QKeySequence(QKeySequence::Quit));
            pressed = true;
            emit quit->activated();
        }
    });
    user.start(0);
    {
        FileDialogAnswerer dialog(archive);
        trigger(item, QStringLiteral("Backup"));
        EXPECT_TRUE(dialog.answered);
    }
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(status().endsWith(QStringLiteral(" - cancelled; nothing was saved"))) << status().toStdString();
    EXPECT_EQ(names(QDir(backups()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)), "");
    EXPECT_TRUE(pumpUntil([&] { return !app->isVisible(); })) << "the window closes once the backup stopped";
}

TEST_F(TransferProgressJourney, ARestoreOrACloneCancelledPartWayPutsTheCalculatorBackAsItWas)
{
    startAlphaWithNotes(4);
    // Beta is listed before; Gamma and Delta never were, so that they hold
    // what their fresh start wrote, which their first listing writes anew.
    const int beta = startCalculator(QStringLiteral("Beta"), false);
    const int gamma = startCalculator(QStringLiteral("Gamma"), false);
    const int delta = startCalculator(QStringLiteral("Delta"), false);
    startDesktop();
    CCalcTreeModelItem *alpha = listed(QStringLiteral("Alpha"));
    CCalcTreeModelItem *betaItem = listed(QStringLiteral("Beta"));
    ASSERT_TRUE(alpha && betaItem && listed(QStringLiteral("Gamma")) && listed(QStringLiteral("Delta")));
    expand(alpha);
    expand(betaItem);
    const QString archive = backups() + QStringLiteral("/alpha.zip");
    backUp(alpha, archive);
    // Both sides of Beta before: what it holds, and Linkdesk's copy of it.
    ASSERT_EQ(differingFiles(folderBytes(calculators[std::size_t(beta)].folder), folderBytes(mirror(betaItem))), "");

    const struct {
        const char *transfer;
        int target;
        // Listed in the tree before.
        bool expanded;
    } cases[] = {
        {"restore", beta, true},
        {"clone", beta, true},
        {"restore onto a calculator never listed", gamma, false},
        {"clone onto a calculator never listed", delta, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.transfer);
        const QString name = calculators[std::size_t(c.target)].name;
        const QString onTarget = calculators[std::size_t(c.target)].folder;
        CCalcTreeModelItem *target = listed(name);
        ASSERT_TRUE(target);
        ASSERT_EQ(target->contentLoaded, c.expanded);
        const TFileBytes before = folderBytes(onTarget);
        ASSERT_FALSE(before.contains(QStringLiteral("Copy01.vexanote")));
        // Cancel once the third note is on its way: the apps, the program,
        // the big note and two notes the target did not hold went before it.
        ProgressWatcher watcher([](const QString &text) { return text == QLatin1String("Copy03.vexanote"); });
        BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
        const bool restore = QString::fromLatin1(c.transfer).startsWith(QLatin1String("restore"));
        if (restore) {
            FileDialogAnswerer dialog(archive);
            trigger(target, QStringLiteral("Restore"));
        } else {
            trigger(alpha, QStringLiteral("Clone from here"));
            trigger(target, QStringLiteral("Clone to here"));
        }
        ASSERT_TRUE(watcher.cancelled) << names(watcher.texts);
        // The bar moved file by file, and the list that came after was counted.
        bool between = false;
        for (int percent : watcher.percents)
            between = between || (percent > 0 && percent < 100);
        EXPECT_TRUE(between);
        EXPECT_FALSE(watcher.listedCounts(name).isEmpty()) << names(watcher.texts);

        // Listed again, out of its restore mode: the target holds what it
        // held, byte for byte, and none of the files it did not hold;
        // Linkdesk's copy holds the same. A file not in its own bytes again
        // is named, never passed over as put back.
        ASSERT_TRUE(target->contentLoaded);
        const TFileBytes onCalculator = folderBytes(onTarget);
        EXPECT_EQ(names(onCalculator.keys()), names(before.keys()));
        const std::string differing = differingFiles(before, onCalculator);
        const QString said = status();
        EXPECT_TRUE(said.contains(restore ? QStringLiteral(" to %1 - cancelled; ").arg(name)
                                          : QStringLiteral("Alpha onto %1 - cancelled; ").arg(name)))
            << said.toStdString();
        if (differing.empty()) {
            EXPECT_TRUE(said.endsWith(QStringLiteral("%1 was put back as it was").arg(name))) << said.toStdString();
            EXPECT_EQ(boxes.texts.size(), 1) << "the question alone: " << boxes.texts.join(QStringLiteral(" | ")).toStdString();
        } else {
            EXPECT_TRUE(said.contains(QStringLiteral("%1 was not wholly put back").arg(name))) << said.toStdString();
            for (const QString &file : QString::fromStdString(differing).split(QStringLiteral(", ")))
                EXPECT_TRUE(said.contains(file) && boxes.texts.join(QLatin1Char(' ')).contains(file))
                    << file.toStdString() << " is not named: " << said.toStdString();
        }
        // Listed before, nothing of it was written anew: it is put back whole.
        if (c.expanded) {
            EXPECT_EQ(differing, "");
        }
        const TFileBytes copy = folderBytes(mirror(target));
        EXPECT_EQ(names(copy.keys()), names(onCalculator.keys()));
        EXPECT_EQ(differingFiles(onCalculator, copy), "");
        EXPECT_EQ(CCalcTreeModel::findChildByName(target->group(GroupNotes), QStringLiteral("Copy01")), nullptr);
    }
}

} // namespace
