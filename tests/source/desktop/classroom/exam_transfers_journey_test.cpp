// A restore, a drop and a clone aimed at a calculator in an exam started
// from Linkdesk's exam editor, with simulated calculator programs and both
// sides' bytes compared: each says at once that the calculator is in an
// exam started from Linkdesk, before any question (no archive asked for, no
// Replace question), sends nothing and changes nothing on either side; the
// status line keeps that outcome in a line that fits the window, the whole
// text in its tool tip. A file too large for any calculator is refused
// before it is asked about.
#include "tests/source/desktop/classroom/exam_journey.h"

#include <QFontMetrics>
#include <QLocale>

#include <functional>

namespace {

class ExamTransfersJourney : public ExamJourney {
protected:
    // Each Replace question asked, answered Yes.
    int questions = 0;
    // A picture of the window, its status line showing the last word, in
    // the folder LINKDESK_SCREENSHOTS names, when it names one.
    void shootWindow(const QString &name)
    {
        const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(app->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    // The status line shows a line that fits it, the beginning of the
    // whole word, which its tool tip holds.
    void expectLineFits()
    {
        const QString shown = app->shownStatusMessage();
        EXPECT_FALSE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(status().startsWith(shown)) << shown.toStdString();
        EXPECT_LE(app->statusBar()->fontMetrics().horizontalAdvance(shown), app->statusBar()->width());
        EXPECT_EQ(app->statusBar()->toolTip(), status());
    }
};

TEST_F(ExamTransfersJourney, ARestoreADropAndACloneSayAtOnceThatTheCalculatorIsInAnExamStartedHere)
{
    const QList<CCalcTreeModelItem *> items = startMainWith({QStringLiteral("Alpha"), QStringLiteral("Bravo")});
    CCalcTreeModelItem *alpha = items.value(0);
    CCalcTreeModelItem *bravo = items.value(1);
    ASSERT_TRUE(alpha && bravo);
    expand(alpha);
    expand(bravo);
    // A backup of Bravo to restore, Bravo as the clone source, and a
    // program of a name Alpha holds.
    const QString archive = app->folders().backups + QStringLiteral("/bravo.zip");
    ASSERT_NO_FATAL_FAILURE(backUp(bravo, archive));
    trigger(bravo, QStringLiteral("Clone from here"));
    const QString program = newContentProgram(QStringLiteral("HELLO"),
                                              QStringLiteral("EXPORT HELLO()\nBEGIN\n  RETURN 5;\nEND;\n"));
    ASSERT_NO_FATAL_FAILURE(startDefaultExam(alpha));
    const TFileBytes calculatorBefore = folderBytes(calculators[0].folder);
    const TFileBytes copyBefore = folderBytes(mirror(alpha));

    const struct {
        const char *what;
        std::function<void()> act;
        const char *headline;
    } cases[] = {
        {"restore",
         [&] {
             FileDialogAnswerer dialog(archive);
             trigger(alpha, QStringLiteral("Restore"));
             EXPECT_FALSE(dialog.answered) << "no archive is asked for";
         },
         "Nothing was restored: Alpha is in exam mode, started from Linkdesk"},
        {"drop", [&] { dropOnCalculator(alpha, {program}); },
         "HELLO.vexaprgm was not sent: Alpha is in exam mode, started from Linkdesk"},
        {"clone", [&] { trigger(alpha, QStringLiteral("Clone to here")); },
         "Nothing was cloned: Alpha is in exam mode, started from Linkdesk"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BoxAnswerer boxes({QMessageBox::Yes});
        c.act();
        ASSERT_EQ(boxes.texts.size(), 1) << "the refusal alone, no question: " << names(boxes.texts);
        EXPECT_TRUE(boxes.texts.at(0).contains(QLatin1String(c.headline))) << boxes.texts.at(0).toStdString();
        EXPECT_FALSE(boxes.texts.at(0).contains(QStringLiteral("is not known"))) << boxes.texts.at(0).toStdString();
        EXPECT_TRUE(status().startsWith(QLatin1String(c.headline))) << status().toStdString();
        expectLineFits();
        shootWindow(QStringLiteral("exam-transfer-") + QLatin1String(c.what));
        settle(alpha);
        // Neither side changed.
        EXPECT_EQ(differingFiles(calculatorBefore, folderBytes(calculators[0].folder)), "");
        EXPECT_EQ(names(folderBytes(calculators[0].folder).keys()), names(calculatorBefore.keys()));
        EXPECT_EQ(differingFiles(copyBefore, folderBytes(mirror(alpha))), "");
        EXPECT_EQ(names(folderBytes(mirror(alpha)).keys()), names(copyBefore.keys()));
        EXPECT_TRUE(inExam(calculators[0].folder));
    }
}

TEST_F(ExamTransfersJourney, AFileTooLargeForACalculatorIsRefusedBeforeItIsAskedAbout)
{
    const QList<CCalcTreeModelItem *> items = startMainWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.value(0);
    ASSERT_TRUE(alpha);
    expand(alpha);
    ASSERT_NE(CCalcTreeModel::findChildByName(alpha->group(GroupPrograms), QStringLiteral("HELLO")), nullptr);
    const TFileBytes calculatorBefore = folderBytes(calculators[0].folder);
    // A program of a name Alpha holds, larger than any calculator takes.
    QString text = QStringLiteral("EXPORT HELLO()\nBEGIN\n");
    while (text.size() < 1700000)
        text += QStringLiteral("  // a long comment that fills the program\n");
    text += QStringLiteral("END;\n");
    const QString big = app->folders().content + QStringLiteral("/HELLO.vexaprgm");
    writeFile(big, utf16(text));

    BoxAnswerer boxes({QMessageBox::Yes});
    dropOnCalculator(alpha, {big});
    ASSERT_EQ(boxes.texts.size(), 1) << "the refusal alone, no question: " << names(boxes.texts);
    // In the Content panel's units (3.24 MiB and 2.93 MiB in English).
    const QString why = QStringLiteral("HELLO.vexaprgm: its size (%1) is too large: a calculator takes at most %2")
                            .arg(QLocale().formattedDataSize(QFileInfo(big).size()),
                                 QLocale().formattedDataSize(3072000));
    EXPECT_EQ(boxes.texts.at(0).toStdString(), (QStringLiteral("Not sent to Alpha:\n") + why).toStdString());
    EXPECT_EQ(status().toStdString(), (QStringLiteral("Nothing was sent to Alpha: ") + why).toStdString());
    settle(alpha);
    EXPECT_EQ(differingFiles(calculatorBefore, folderBytes(calculators[0].folder)), "");
}

} // namespace
