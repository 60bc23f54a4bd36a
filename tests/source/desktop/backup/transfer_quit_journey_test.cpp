// Quitting Linkdesk while a restore or a clone runs, and the progress box of
// a restore whose many small files come before its few large ones, with
// simulated calculator programs and the target's folder compared with its
// state before. A quit (the window's Exit, or its close) stops the transfer
// as its Cancel does: the calculator is put back, byte for byte, or what
// stays is named, and only then does the window close, the status line
// saying meanwhile that it waits for that. A restore's box
// moves with the bytes, so that it shows, with its Cancel, while the large
// files go.
#include "source/desktop/dialogs/progress_box.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <functional>

namespace {

// The transfer's progress box that shows that text, if any.
ProgressBox *boxShowing(const QString &text)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<ProgressBox *>(widget); box && box->statusText() == text)
            return box;
    return nullptr;
}

// At each turn of the event loop, once a progress box shows the text: does
// what it is told, once.
class AtBoxText : public QObject {
public:
    AtBoxText(QString text, std::function<void(ProgressBox *)> act) : text(std::move(text)), act(std::move(act))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            if (done)
                return;
            if (ProgressBox *box = boxShowing(this->text)) {
                done = true;
                this->act(box);
            }
        });
        timer.start(0);
    }
    QString text;
    std::function<void(ProgressBox *)> act;
    bool done = false;
    QTimer timer;
};

class TransferQuitJourney : public JourneyTest {
protected:
    // Alpha with the sample content and, beside its big note, copies of it
    // named to come after every other file of it.
    int startAlphaWithLargeNotesLast(int copies)
    {
        return startAlphaWithBigNoteCopies(copies, [](int n) { return QStringLiteral("zz%1.vexanote").arg(n); });
    }
    QAction *exitAction() const
    {
        for (QAction *action : app->findChildren<QAction *>())
            if (action->text() == QLatin1String("Exit"))
                return action;
        return nullptr;
    }
    // The target calculator's folder is as it was, or each file that is not
    // (one it did not hold that the link cannot delete, a list say) is named
    // in the status bar's word.
    static void expectPutBack(const QString &name, const TFileBytes &before, const QString &onTarget,
                              const QString &said)
    {
        const TFileBytes after = folderBytes(onTarget);
        QStringList differing = QString::fromStdString(differingFiles(before, after)).split(
            QStringLiteral(", "), Qt::SkipEmptyParts);
        for (const QString &file : after.keys())
            if (!before.contains(file))
                differing << file;
        if (differing.isEmpty()) {
            EXPECT_TRUE(said.endsWith(QStringLiteral("%1 was put back as it was").arg(name))) << said.toStdString();
            return;
        }
        EXPECT_TRUE(said.contains(QStringLiteral("%1 was not wholly put back").arg(name))) << said.toStdString();
        for (const QString &file : differing)
            EXPECT_TRUE(said.contains(file)) << file.toStdString() << " is not named: " << said.toStdString();
    }
};

TEST_F(TransferQuitJourney, QuitDuringARestoreOrACloneFirstPutsTheCalculatorBack)
{
    startAlphaWithLargeNotesLast(4);
    const int beta = startCalculator(QStringLiteral("Beta"), false);
    const QString onBeta = calculators[std::size_t(beta)].folder;
    const struct {
        const char *transfer;
        bool restore;
        // The file on its way when the user quits.
        QString at;
        // Quit with the window's Exit (the quit key's action), else by
        // closing the window.
        bool exit;
    } cases[] = {
        {"restore, Exit while its notes go", true, QStringLiteral("BigNote.vexanote"), true},
        {"clone, the window closed as its first files go", false, QStringLiteral("&Function.vexaapp"), false},
    };
    QString archive;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.transfer);
        // Each quit ends a Linkdesk: the next is started afresh.
        app.reset();
        startDesktop();
        CCalcTreeModelItem *alpha = listed(QStringLiteral("Alpha"));
        CCalcTreeModelItem *target = listed(QStringLiteral("Beta"));
        ASSERT_TRUE(alpha && target);
        expand(alpha);
        expand(target);
        if (archive.isEmpty()) {
            archive = app->folders().backups + QStringLiteral("/alpha.zip");
            backUp(alpha, archive);
        }
        const TFileBytes before = folderBytes(onBeta);
        ASSERT_FALSE(before.contains(QStringLiteral("zz1.vexanote")));
        QAction *exitAct = exitAction();
        ASSERT_NE(exitAct, nullptr);
        bool quitWhileRunning = false;
        AtBoxText quit(c.at, [&](ProgressBox *) {
            quitWhileRunning = true;
            if (c.exit)
                exitAct->trigger();
            else
                app->close();
        });
        // Every word the status line and the transfer boxes' titles give
        // meanwhile.
        QStringList shown;
        QObject::connect(app->statusBar(), &QStatusBar::messageChanged, app.get(),
                         [&](const QString &text) { shown << text; });
        QStringList titles;
        QTimer titleWatch;
        QObject::connect(&titleWatch, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<ProgressBox *>(widget);
                    box && box->isVisible() && !titles.contains(box->windowTitle()))
                    titles << box->windowTitle();
        });
        titleWatch.start(5);
        BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
        if (c.restore) {
            FileDialogAnswerer dialog(archive);
            trigger(target, QStringLiteral("Restore"));
        } else {
            trigger(alpha, QStringLiteral("Clone from here"));
            trigger(target, QStringLiteral("Clone to here"));
        }
        ASSERT_TRUE(quitWhileRunning);
        titleWatch.stop();
        // While it is put back, the status line says why Linkdesk stays,
        // and so does the title of a box that shows meanwhile.
        const QString waiting = QStringLiteral("Quitting once Beta is put back as it was");
        EXPECT_TRUE(shown.contains(waiting)) << shown.join(QStringLiteral(" | ")).toStdString();
        for (const QString &title : titles) {
            if (title.contains(QStringLiteral("Quitting"))) {
                EXPECT_TRUE(title.endsWith(QStringLiteral(" - ") + waiting)) << title.toStdString();
            }
        }
        const QString said = status();
        EXPECT_TRUE(said.contains(c.restore ? QStringLiteral(" to Beta - cancelled; ")
                                            : QStringLiteral("Alpha onto Beta - cancelled; ")))
            << said.toStdString();
        // Then, and only then, the window closes: its link is gone with it,
        // so what Beta holds now is what the quit left.
        EXPECT_TRUE(pumpUntil([&] { return !app->isVisible(); })) << "the window closes once the transfer ended";
        // Listed before, nothing of it was written anew, and what went it
        // can be rid of: it is put back whole.
        EXPECT_EQ(names(folderBytes(onBeta).keys()), names(before.keys()));
        EXPECT_EQ(differingFiles(before, folderBytes(onBeta)), "");
        expectPutBack(QStringLiteral("Beta"), before, onBeta, said);
    }
}

TEST_F(TransferQuitJourney, ARestoreWhoseSmallFilesComeFirstShowsItsBoxWithCancelWhileTheLargeOnesGo)
{
    // Enough large notes that a few more gone before the test looks still
    // leave most of the bytes to go.
    startAlphaWithLargeNotesLast(8);
    const int beta = startCalculator(QStringLiteral("Beta"), false);
    const QString onBeta = calculators[std::size_t(beta)].folder;
    startDesktop();
    CCalcTreeModelItem *alpha = listed(QStringLiteral("Alpha"));
    CCalcTreeModelItem *target = listed(QStringLiteral("Beta"));
    ASSERT_TRUE(alpha && target);
    expand(alpha);
    expand(target);
    const QString archive = app->folders().backups + QStringLiteral("/alpha.zip");
    backUp(alpha, archive);
    const QStringList entries = archiveNames(archive);
    const qsizetype before = entries.indexOf(QStringLiteral("zz1.vexanote"));
    // Most of the files come before the large notes, few of the bytes.
    ASSERT_GE(before * 2, entries.size()) << names(entries);
    const TFileBytes onBetaBefore = folderBytes(onBeta);

    // Beta is held still as the first large note goes: the restore waits
    // there for as long as the test looks.
    bool shown = false;
    int percent = -1;
    AtBoxText look(QStringLiteral("zz1.vexanote"), [&](ProgressBox *box) {
        ASSERT_TRUE(holdStill(calculators[std::size_t(beta)]));
        shown = pumpUntil([box] { return box->isVisible(); });
        percent = box->percent();
        EXPECT_TRUE(box->cancelButton()->isVisible());
        box->cancelButton()->click();
        ::kill(pid_t(calculators[std::size_t(beta)].process->processId()), SIGCONT);
    });
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    {
        FileDialogAnswerer dialog(archive);
        trigger(target, QStringLiteral("Restore"));
    }
    ASSERT_TRUE(look.done);
    EXPECT_TRUE(shown) << "the box shows while the large notes go";
    // It counts bytes: the large notes are most of them.
    EXPECT_GE(percent, 0);
    EXPECT_LT(percent, 50);
    const QString said = status();
    EXPECT_TRUE(said.contains(QStringLiteral(" to Beta - cancelled; "))) << said.toStdString();
    expectPutBack(QStringLiteral("Beta"), onBetaBefore, onBeta, said);
}

} // namespace
