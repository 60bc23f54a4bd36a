// What the progress box of a backup shows, with simulated calculator
// programs and both sides' bytes compared: while a calculator's content
// list comes it counts the files and bytes that came, while the archive is
// written it moves with the bytes written, and its Cancel, at either
// stage, leaves no archive and nothing half written beside it, and the
// calculator as it was.
#include "source/desktop/dialogs/progress_box.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QPushButton>
#include <QRegularExpression>

#include <functional>

namespace {

// Reads every progress box at each turn of the event loop: the texts it
// showed, in order, and the percents; clicks its Cancel once a text
// matches when told to.
class ProgressWatcher : public QObject {
public:
    explicit ProgressWatcher(std::function<bool(const QString &)> cancelWhen = {}) : cancelWhen(std::move(cancelWhen))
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
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
            percents << box->percent();
            if (cancelWhen && !cancelled && cancelWhen(text)) {
                cancelled = true;
                box->cancelButton()->click();
            }
        }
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
        const int first = startCalculator(QStringLiteral("Alpha"), true);
        kill(calculators[std::size_t(first)]);
        const QString folder = calculators[std::size_t(first)].folder;
        const QByteArray big = readFile(folder + QStringLiteral("/BigNote.vexanote"));
        EXPECT_GT(big.size(), 1000000);
        for (int n = 1; n <= copies; ++n)
            writeFile(folder + QStringLiteral("/Copy%1.vexanote").arg(n, 2, 10, QLatin1Char('0')), big);
        return startCalculator(QStringLiteral("Alpha"), true);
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

} // namespace
