// What a transfer tells the user, with simulated calculator programs and
// both sides' bytes compared: a calculator in exam mode, which skips every
// object it is sent yet answers, is sent nothing by a drop, a restore or a
// clone, each saying so by name; a backup made after the List window saved
// one list holds every other list as the calculator holds it, and so do the
// calculators restored or cloned from it; a drop the desktop refuses names
// each file and its reason; and a calculator's own name shows in the tree,
// while names holding control characters read in messages.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/exam_mode_start.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/list_window.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/exam/exam_config.h"

#include <QMdiArea>
#include <QRandomGenerator>

#include <functional>

namespace {

class TransferWordsJourney : public JourneyTest {
protected:
    // A picture of the window, its status bar showing the last word, in the
    // folder LINKDESK_SCREENSHOTS names, when it names one.
    void shootWindow(const char *name)
    {
        const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(app->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name)));
    }
    // Waits until the calculator has handled all it was sent.
    void settle(const CCalcTreeModelItem *calculator)
    {
        const int answer = model->askForAnswer(calculator->deviceId);
        ASSERT_GT(answer, 0);
        ASSERT_TRUE(pumpUntil([&] { return model->answerCame(calculator->deviceId, answer); }));
    }
    // Exam mode begun on the calculator with the Start of its default
    // configuration, given a password first, as a teacher does.
    void startExam(CCalcTreeModelItem *calculator)
    {
        calculator->selectContext();
        for (ExamConfig &config : g_system->examModes) {
            config.SetPassword(u"1234");
            config.SetTimeout(60);
        }
        g_system->SaveExamModes();
        calculator->context->detach();
        CCalcTreeModelItem *exams = calculator->group(GroupExamModes);
        ASSERT_TRUE(exams && exams->rowCount() > 0);
        // The tree's Start, as its context menu runs it.
        StartExamMode(*model, static_cast<CCalcTreeModelItem *>(exams->child(0))->index(), app->calcTransfer());
        settle(calculator);
    }
    QString contentFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = app->folders().content + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }
};

TEST_F(TransferWordsJourney, ACalculatorInExamModeIsSentNothingAndEveryTransferSaysSo)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), true);
    startCalculator(QStringLiteral("Beta"), true);
    startDesktop();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    CCalcTreeModelItem *betaItem = listed(QStringLiteral("Beta"));
    ASSERT_TRUE(alphaItem && betaItem);
    expand(alphaItem);
    expand(betaItem);
    const QString program =
        newContentProgram(QStringLiteral("EXAMP"), QStringLiteral("EXPORT EXAMP()\nBEGIN\n  RETURN 7;\nEND;\n"));
    // A backup of Beta to restore, and Beta as the clone source.
    const QString archive = app->folders().backups + QStringLiteral("/beta.zip");
    ASSERT_NO_FATAL_FAILURE(backUp(betaItem, archive));
    trigger(betaItem, QStringLiteral("Clone from here"));

    startExam(alphaItem);
    if (HasFatalFailure())
        return;
    // As if begun where this Linkdesk does not know of it: only the
    // calculator's answer tells.
    model->noteExamSent(alphaItem->deviceId, false, 0);
    const TFileBytes calculatorBefore = folderBytes(calculators[alpha].folder);
    const TFileBytes copyBefore = folderBytes(mirror(alphaItem));
    // Each case's answers to its boxes (a question first where it asks),
    // and a piece of its last box and of the status bar.
    const struct {
        const char *what;
        std::function<void()> act;
        QList<QMessageBox::StandardButton> answers;
        QString said;
    } cases[] = {
        {"drop", [&] { dropOnCalculator(alphaItem, {program}); }, {},
         QStringLiteral("Alpha did not take EXAMP.vexaprgm:")},
        {"restore",
         [&] {
             FileDialogAnswerer dialog(archive);
             trigger(alphaItem, QStringLiteral("Restore"));
         },
         {QMessageBox::Yes}, QStringLiteral("Alpha did not take ")},
        {"clone", [&] { trigger(alphaItem, QStringLiteral("Clone to here")); }, {QMessageBox::Yes},
         QStringLiteral("Alpha did not take ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BoxAnswerer boxes(c.answers, QStringLiteral("exam-") + QLatin1String(c.what));
        c.act();
        ASSERT_EQ(boxes.texts.size(), c.answers.size() + 1) << names(boxes.texts);
        EXPECT_TRUE(boxes.texts.last().contains(c.said)) << boxes.texts.last().toStdString();
        EXPECT_TRUE(boxes.texts.last().contains(QStringLiteral("exam mode"))) << boxes.texts.last().toStdString();
        EXPECT_TRUE(status().contains(c.said)) << status().toStdString();
        for (const char *wrong : {"Sent to", "Backup restored", "now holds"})
            EXPECT_FALSE(status().contains(QLatin1String(wrong))) << status().toStdString();
        shootWindow((QStringLiteral("exam-status-") + QLatin1String(c.what) + QStringLiteral(".png")).toLatin1().constData());
        settle(alphaItem);
        // Neither side changed, and the tree still lists Alpha's content.
        EXPECT_EQ(differingFiles(calculatorBefore, folderBytes(calculators[alpha].folder)), "");
        EXPECT_EQ(names(folderBytes(calculators[alpha].folder).keys()), names(calculatorBefore.keys()));
        EXPECT_EQ(differingFiles(copyBefore, folderBytes(mirror(alphaItem))), "");
        EXPECT_EQ(names(folderBytes(mirror(alphaItem)).keys()), names(copyBefore.keys()));
        EXPECT_EQ(CCalcTreeModel::findChildByName(alphaItem->group(GroupPrograms), QStringLiteral("EXAMP")), nullptr);
        EXPECT_TRUE(alphaItem->contentLoaded);
    }
}

TEST_F(TransferWordsJourney, ABackupAfterTheListWindowSavedHoldsEveryFileAsTheCalculatorHoldsIt)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), true);
    const int beta = startCalculator(QStringLiteral("Beta"), false);
    const int gamma = startCalculator(QStringLiteral("Gamma"), false);
    startDesktop();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    CCalcTreeModelItem *betaItem = listed(QStringLiteral("Beta"));
    CCalcTreeModelItem *gammaItem = listed(QStringLiteral("Gamma"));
    ASSERT_TRUE(alphaItem && betaItem && gammaItem);
    expand(alphaItem);

    // L1 changed in the List window and saved; L2 is only shown.
    ASSERT_NO_FATAL_FAILURE(saveListEdit(alphaItem, QStringLiteral("61")));
    settle(alphaItem);
    const TFileBytes alphaFiles = folderBytes(calculators[alpha].folder);
    ASSERT_TRUE(alphaFiles.contains(QStringLiteral("L2.vexalist")));

    const QString archive = app->folders().backups + QStringLiteral("/alpha.zip");
    ASSERT_NO_FATAL_FAILURE(backUp(alphaItem, archive));
    expectBackupHolds(archive, alphaFiles);

    // Restored onto Gamma and cloned onto Beta: both hold Alpha's bytes
    // but for the record that holds their own names.
    {
        FileDialogAnswerer dialog(archive);
        BoxAnswerer agree({QMessageBox::Yes});
        trigger(gammaItem, QStringLiteral("Restore"));
        ASSERT_TRUE(pumpUntil([&] { return gammaItem->contentLoaded; }));
    }
    trigger(alphaItem, QStringLiteral("Clone from here"));
    {
        BoxAnswerer agree({QMessageBox::Yes});
        trigger(betaItem, QStringLiteral("Clone to here"));
        ASSERT_TRUE(pumpUntil([&] { return betaItem->contentLoaded; }));
    }
    for (int target : {beta, gamma}) {
        SCOPED_TRACE(calculators[std::size_t(target)].name.toStdString());
        TFileBytes want = alphaFiles;
        want.remove(QStringLiteral("settings"));
        EXPECT_EQ(differingFiles(want, folderBytes(calculators[std::size_t(target)].folder)), "");
    }
}

TEST_F(TransferWordsJourney, EveryRefusedFileIsToldByNameWithItsReason)
{
    startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(alphaItem);
    expand(alphaItem);
    QByteArray noise;
    QRandomGenerator random(151);
    for (int i = 0; i < 4096; ++i)
        noise.append(char(random.bounded(256)));
    // Few random bytes read as UTF-16 characters from all over the code
    // space: no program either.
    QByteArray fewNoise;
    QRandomGenerator fewRandom(2);
    for (int i = 0; i < 64; ++i)
        fewNoise.append(char(fewRandom.bounded(256)));
    QString longText = QStringLiteral("EXPORT LONGP()\nBEGIN\n");
    for (int i = 0; i < 20000; ++i)
        longText += QStringLiteral("  A:=%1;\n").arg(i);
    longText += QStringLiteral("END;\n");
    const struct {
        const char *file;
        QByteArray bytes;
        QString said;
    } cases[] = {
        {"RNDBYTES.vexaprgm", noise, QStringLiteral("Nothing was sent: Program (RNDBYTES.vexaprgm) file damaged")},
        {"RND64.vexaprgm", fewNoise, QStringLiteral("Nothing was sent: Program (RND64.vexaprgm) file damaged")},
        {"LONGP.vexaprgm", longText.toUtf8(), QStringLiteral("Nothing was sent: LONGP.vexaprgm: Program (LONGP) too large")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = contentFile(QString::fromLatin1(c.file), c.bytes);
        BoxAnswerer boxes;
        dropOnCalculator(alphaItem, {path});
        EXPECT_TRUE(status().startsWith(c.said)) << status().toStdString();
        shootWindow((QStringLiteral("refused-") + QString::fromLatin1(c.file) + QStringLiteral(".png"))
                        .toLatin1()
                        .constData());
    }
    // Opened from the browser, a program under a name the calculator does
    // not take says so.
    const QString x = contentFile(QStringLiteral("X.vexaprgm"),
                                  QStringLiteral("EXPORT F()\nBEGIN\nRETURN 1;\nEND;\n").toUtf8());
    CFileBrowserView *browser = app->fileBrowser();
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(x).isValid(); }));
    browser->onDblClickedFileBrowserView(browser->fileModel()->index(x));
    EXPECT_EQ(status().toStdString(), "Not opened: a calculator does not take \"X\" as a name - X.vexaprgm");
    EXPECT_TRUE(app->mdiArea()->subWindowList().isEmpty());
    shootWindow("refused-open-X.png");
}

TEST_F(TransferWordsJourney, TheTreeShowsACalculatorsOwnNameAndMessagesShowNamesReadably)
{
    const QString own = QString::fromUtf8("../x/y:z*?\"<>|é😀");
    startCalculator(own, false, QStringLiteral("odd"));
    startDesktop();
    CCalcTreeModelItem *item = listed(own);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->folderName(), QString::fromUtf8("___x_y_z__\"___é😀")) << "the folder on disk stays plain";
    EXPECT_TRUE(QFileInfo(mirror(item)).isDir());
    expand(item);
    const QString path = contentFile(QStringLiteral("line1\nline2.vexaprgm"), QByteArray("EXPORT F()\nBEGIN\nEND;\n"));
    BoxAnswerer boxes({}, QStringLiteral("newline-name"));
    dropOnCalculator(item, {path});
    ASSERT_EQ(boxes.texts.size(), 1) << names(boxes.texts);
    EXPECT_TRUE(boxes.texts.at(0).contains(QStringLiteral("line1\\nline2.vexaprgm: "))) << boxes.texts.at(0).toStdString();
    app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(item->index()));
    shootWindow("own-name-tree.png");
}

TEST_F(TransferWordsJourney, ACloneNamesTheFilesTheTargetDidNotTake)
{
    startCalculator(QStringLiteral("Alpha"), false);
    const int beta = startCalculator(QStringLiteral("Beta"), false);
    startDesktop();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    CCalcTreeModelItem *betaItem = listed(QStringLiteral("Beta"));
    ASSERT_TRUE(alphaItem && betaItem);
    expand(alphaItem);
    // A program file under a name no calculator takes, put into Alpha's
    // folder on the PC.
    writeFile(mirror(alphaItem) + QStringLiteral("/X.vexaprgm"), utf16(QStringLiteral("EXPORT X()\nBEGIN\nEND;")));
    trigger(alphaItem, QStringLiteral("Clone from here"));
    BoxAnswerer boxes({QMessageBox::Yes}, QStringLiteral("clone-not-taken"));
    trigger(betaItem, QStringLiteral("Clone to here"));
    ASSERT_EQ(boxes.texts.size(), 2) << names(boxes.texts);
    EXPECT_TRUE(boxes.texts.at(1).startsWith(QStringLiteral("Beta did not take X.vexaprgm: listed again, it does not hold it"))) << boxes.texts.at(1).toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("Beta did not take X.vexaprgm"))) << status().toStdString();
    EXPECT_FALSE(status().contains(QStringLiteral("now holds"))) << status().toStdString();
    shootWindow("clone-not-taken-status.png");
    // Neither Beta nor Linkdesk's copy of it holds the file; the copy holds
    // what Beta holds.
    EXPECT_FALSE(QFile::exists(calculators[std::size_t(beta)].folder + QStringLiteral("/X.vexaprgm")));
    EXPECT_TRUE(betaItem->contentLoaded);
    EXPECT_EQ(names(folderBytes(mirror(betaItem)).keys()), names(folderBytes(calculators[std::size_t(beta)].folder).keys()));
}

TEST_F(TransferWordsJourney, EveryBoxShowsACalculatorsOrAFilesNameAsItIsWritten)
{
    // Markup in a name would show as a heading, strike out or hide the rest
    // of a question, or load a picture, were a box to read it as markup.
    const QString marked = QStringLiteral("<h1>BIG</h1><s>x<!--");
    startCalculator(marked, true, QStringLiteral("marked"));
    startCalculator(QStringLiteral("Beta"), false);
    startDesktop();
    CCalcTreeModelItem *markedItem = listed(marked);
    CCalcTreeModelItem *betaItem = listed(QStringLiteral("Beta"));
    ASSERT_TRUE(markedItem && betaItem);
    expand(markedItem);
    expand(betaItem);
    const QString archive = app->folders().backups + QStringLiteral("/beta.zip");
    {
        FileDialogAnswerer dialog(archive);
        trigger(betaItem, QStringLiteral("Backup"));
    }
    trigger(betaItem, QStringLiteral("Clone from here"));
    const QString program =
        newContentProgram(QStringLiteral("EXAMP"), QStringLiteral("EXPORT EXAMP()\nBEGIN\n  RETURN 7;\nEND;\n"));
    const QString markedFile = contentFile(QStringLiteral("<img src=x>.bin"), QByteArray("x"));
    const struct {
        const char *what;
        std::function<void()> act;
        QList<QMessageBox::StandardButton> answers;
        QString named;
    } cases[] = {
        {"restore",
         [&] {
             FileDialogAnswerer dialog(archive);
             trigger(markedItem, QStringLiteral("Restore"));
         },
         {QMessageBox::Yes}, marked},
        {"clone", [&] { trigger(markedItem, QStringLiteral("Clone to here")); }, {QMessageBox::Yes}, marked},
        {"refused file", [&] { dropOnCalculator(markedItem, {markedFile}); }, {}, QStringLiteral("<img src=x>.bin")},
        {"exam", [&] { startExam(markedItem); }, {}, QString()},
        {"drop in exam mode", [&] { dropOnCalculator(markedItem, {program}); }, {}, marked},
        {"clone in exam mode", [&] { trigger(markedItem, QStringLiteral("Clone to here")); }, {QMessageBox::Yes},
         marked},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BoxAnswerer boxes(c.answers, QStringLiteral("marked-") + QString::fromLatin1(c.what).replace(u' ', u'-'));
        c.act();
        if (HasFatalFailure())
            return;
        if (c.named.isEmpty())
            continue;
        ASSERT_FALSE(boxes.texts.isEmpty());
        for (qsizetype i = 0; i < boxes.texts.size(); ++i) {
            EXPECT_TRUE(boxes.texts.at(i).contains(c.named)) << boxes.texts.at(i).toStdString();
            EXPECT_FALSE(boxes.marked.at(i)) << boxes.texts.at(i).toStdString();
        }
    }
}

} // namespace
