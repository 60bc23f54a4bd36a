// Every action a teacher takes on calculators ends with a word the teacher
// can read, with simulated calculator programs in child processes: a copy
// of files into a folder, a clone, exam mode Start and Stop, a poll and an
// exam configuration sent to the class, and a calculator's preferences
// saved. The status line drops what an earlier action said once a later
// one starts, and a message wider than the line shows its beginning there
// with the whole text as the line's tool tip.
#include "source/desktop/backup/clone_calculator.h"
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/exam_config_editor.h"
#include "source/desktop/polls/poll_data.h"
#include "source/desktop/shell/calc_preferences_dialog.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QComboBox>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStatusBar>

namespace {

const QString kShots = QStringLiteral("/tmp/shots/msgs");

class ActionMessages : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // The desktop as main makes it, with its calculators listed.
    void startWith(const QStringList &names)
    {
        QDir().mkpath(kShots);
        items << startMainWith(names);
    }
    // Triggers the main window's own action whose text starts so (the
    // browser's actions of the same texts are not these), on the item.
    void triggerOwn(CCalcTreeModelItem *item, const QString &text)
    {
        app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(item->index()));
        for (QAction *action : app->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
            if (action->text().startsWith(text)) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no action " << text.toStdString();
    }
    CCalcTreeModelItem *firstExamConfig(CCalcTreeModelItem *calculator)
    {
        CCalcTreeModelItem *group = calculator->group(GroupExamModes);
        return group && group->rowCount() > 0 ? static_cast<CCalcTreeModelItem *>(group->child(0)) : nullptr;
    }
    // A poll the teacher wrote earlier, in the Content folder.
    QString writePoll(const QString &name)
    {
        TPollContent content;
        content.id = choosePollId(app->pollRegistry(), *QRandomGenerator::global());
        content.title = u"Check";
        TPollQuestion question;
        question.kind = PollKindText;
        question.text = u"Your name?";
        content.questions = {question};
        EXPECT_TRUE(savePoll(content, app->folders().content, name, app->pollRegistry()).pollWritten);
        return app->folders().content + QLatin1Char('/') + name + PollFileSuffix;
    }
    void sendFromBrowser(const QString &path)
    {
        CFileBrowserView *browser = app->fileBrowser();
        ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(path).isValid(); }));
        browser->setCurrentIndex(browser->fileModel()->index(path));
        browser->sendAction()->trigger();
    }

    QList<CCalcTreeModelItem *> items;
};

TEST_F(ActionMessages, ACopyIntoAFolderSaysWhereWhatWentOrWhatFailed)
{
    startWith({});
    const QString from = store.dir.path() + QStringLiteral("/from");
    writeFile(from + QStringLiteral("/Week1.vexanote"), utf16(QStringLiteral("notes")));
    writeFile(from + QStringLiteral("/AREA.vexaprgm"), utf16(QStringLiteral("EXPORT AREA() BEGIN END;")));
    const QString target = app->folders().content;
    const struct {
        const char *what;
        QStringList files;
        QString said;
        int boxes;
    } cases[] = {
        {"two files", {QStringLiteral("Week1.vexanote"), QStringLiteral("AREA.vexaprgm")},
         QStringLiteral("Copied to %1: Week1.vexanote, AREA.vexaprgm").arg(target), 0},
        {"a file gone meanwhile", {QStringLiteral("Gone.vexanote")},
         QStringLiteral("Copy to %1 failed (1 errors): Gone.vexanote").arg(target), 1},
    };
    for (const auto &c : cases) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &name : c.files)
            urls << QUrl::fromLocalFile(from + QLatin1Char('/') + name);
        data.setUrls(urls);
        BoxAnswerer boxes;
        app->showStatusMessage(QStringLiteral("an earlier word"), 0);
        app->LaunchCopyMove(&data, target, {});
        EXPECT_NE(status(), QStringLiteral("an earlier word")) << c.what << ": the drop's start drops it";
        EXPECT_TRUE(pumpUntil([&] { return status() == c.said; })) << c.what << ": " << status().toStdString();
        EXPECT_EQ(boxes.texts.size(), c.boxes) << c.what;
    }
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Week1.vexanote")));
}

TEST_F(ActionMessages, ACloneNamesBothCalculatorsWholeOrCutShort)
{
    startWith({QStringLiteral("Source"), QStringLiteral("Target"), QStringLiteral("Third")});
    CCalcTreeModelItem *source = items.at(0);
    expand(source);
    trigger(source, QStringLiteral("Clone from here"));
    TCalcTransfer transfer = app->calcTransfer();
    transfer.paceMs = 5;

    // Clone to here as its action runs it, at a quicker pace; its question
    // is answered Yes.
    const auto agree = [](const QString &, const QString &) { return true; };
    CloneToCalculatorAt(transfer, items.at(1)->index(), agree);
    const int files = int(folderBytes(mirror(source)).size());
    ASSERT_GT(files, 5);
    EXPECT_EQ(status(), QStringLiteral("Clone to here : Target now holds the content of Source (%1 files)").arg(files));

    // The third calculator is pulled out while the bar shows 6.
    const QObject scope;
    QObject::connect(model, &CCalcTreeModel::progressStep, &scope, [&](int step) {
        if (step == 6)
            kill(calculators[2]);
    });
    BoxAnswerer boxes;
    CloneToCalculatorAt(transfer, items.at(2)->index(), agree);
    ASSERT_EQ(boxes.texts.size(), 1) << "what became of the clone";
    const QString told = boxes.texts.constFirst();
    // At this pace the calculator's leaving is noticed a few files later.
    const QRegularExpressionMatch after =
        QRegularExpression(QStringLiteral("left after (\\d+) of %1 files").arg(files)).match(told);
    ASSERT_TRUE(after.hasMatch()) << told.toStdString();
    const int went = after.captured(1).toInt();
    EXPECT_GE(went, 5);
    EXPECT_LT(went, files);
    for (const QString &part : {QStringLiteral("The clone of Source onto Third was cut short"),
                                QStringLiteral("Cloned (%1): ").arg(went),
                                QStringLiteral("Not cloned (%1): ").arg(files - went), QStringLiteral("restore mode")})
        EXPECT_TRUE(told.contains(part)) << part.toStdString() << " in " << told.toStdString();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Clone to here : Source onto Third - cut short")))
        << status().toStdString();
}

TEST_F(ActionMessages, ExamModeStartAndStopNameTheConfigurationAndTheCalculator)
{
    startWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.at(0);
    expand(alpha);
    CCalcTreeModelItem *config = firstExamConfig(alpha);
    ASSERT_NE(config, nullptr);
    const QString name = config->text();

    // Start from the configuration's editor once it has a password.
    triggerOwn(config, QStringLiteral("Open"));
    auto *editor = qobject_cast<CExamModeEditWindow *>(config->window.data());
    ASSERT_NE(editor, nullptr);
    editor->passwordField()->setText(QStringLiteral("s3cret"));
    editor->startButton()->click();
    EXPECT_EQ(status(), QStringLiteral("Exam mode started with %1 on Alpha").arg(name));
    editor->stopButton()->click();
    EXPECT_EQ(status(), QStringLiteral("Exam mode stopped with %1 on Alpha").arg(name));

    // The tree's Stop says so too, never what came before.
    app->showStatusMessage(QStringLiteral("an earlier word"), 0);
    triggerOwn(config, QStringLiteral("Stop"));
    EXPECT_EQ(status(), QStringLiteral("Exam mode stopped with %1 on Alpha").arg(name));
}

TEST_F(ActionMessages, SendingToTheClassSaysWhatWentWhereOrWhyNothingDid)
{
    startWith({QStringLiteral("Room A"), QStringLiteral("Room B")});
    CCalcTreeModelItem *roomA = items.at(0);
    expand(roomA);
    CCalcTreeModelItem *config = firstExamConfig(roomA);
    ASSERT_NE(config, nullptr);
    const QString name = config->text();

    // An exam configuration from the tree, a poll from the browser.
    triggerOwn(config, QStringLiteral("Send to class"));
    const QString toBoth = QStringLiteral(" sent to ");
    QStringList rooms{QStringLiteral("Room A"), QStringLiteral("Room B")};
    EXPECT_TRUE(status().startsWith(QStringLiteral("Done: ") + name + toBoth)) << status().toStdString();
    for (const QString &room : rooms)
        EXPECT_TRUE(status().contains(room)) << status().toStdString();
    const QString poll = writePoll(QStringLiteral("Quiz"));
    sendFromBrowser(poll);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Done: Quiz") + toBoth)) << status().toStdString();

    // With the class gone, nothing goes, and it says so.
    for (TCalculator &calculator : calculators)
        kill(calculator);
    ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 0; }));
    sendFromBrowser(poll);
    EXPECT_EQ(status(), QStringLiteral("Quiz was not sent: no calculator of the class is connected"));
}

TEST_F(ActionMessages, SavedPreferencesReachTheCalculatorAndSaySo)
{
    startWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.at(0);
    expand(alpha);
    const QByteArray was = folderBytes(calculators[0].folder).value(QStringLiteral("calc.settings"));

    // The dialog as the tree's Preferences runs it: another angle, Save.
    QString said;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<CCalcPreferencesDialog *>(QApplication::activeModalWidget());
        if (!dialog || !said.isEmpty())
            return;
        QComboBox *angle = dialog->angleList();
        angle->setCurrentIndex((angle->currentIndex() + 1) % angle->count());
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Save"))
                button->click();
        said = dialog->statusBar()->currentMessage();
        dialog->grab().save(kShots + QStringLiteral("/preferences_saved.png"));
        dialog->reject();
    });
    answer.start(5);
    app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(alpha->index()));
    app->onCalcPreferences();

    EXPECT_EQ(said, QStringLiteral("Preferences of Alpha saved and sent to the calculator"));
    EXPECT_EQ(status(), said) << "the window's status line says it too";
    const QByteArray desktop = folderBytes(mirror(alpha)).value(QStringLiteral("calc.settings"));
    EXPECT_NE(desktop, was);
    const QString calculatorFolder = calculators[0].folder;
    const auto onCalculator = [&] { return folderBytes(calculatorFolder).value(QStringLiteral("calc.settings")); };
    EXPECT_TRUE(pumpUntil([&] { return onCalculator() == desktop; }))
        << "the calculator holds the settings saved";
}

TEST_F(ActionMessages, TheStatusLineDropsStaleWordsAndShowsLongOnesWhole)
{
    startWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.at(0);
    expand(alpha);
    CCalcTreeModelItem *config = firstExamConfig(alpha);
    ASSERT_NE(config, nullptr);
    triggerOwn(config, QStringLiteral("Stop"));
    ASSERT_TRUE(status().startsWith(QStringLiteral("Exam mode stopped"))) << status().toStdString();

    // A later action drops it at its start.
    triggerOwn(alpha, QStringLiteral("Refresh"));
    EXPECT_FALSE(status().startsWith(QStringLiteral("Exam mode"))) << status().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return alpha->contentLoaded; }));

    // Too wide for a narrow window: its beginning up to where a clause ends
    // there, or cut with an ellipsis where none fits; the tool tip whole.
    app->resize(420, 300);
    const QString longText = QStringLiteral("Copied to /home/teacher/Documents/Linkdesk/Content/Week 12/Algebra: ") +
                             QStringLiteral("Quadratics.vexaprgm, Factoring.vexanote, Roots.vexaprgm, Graphs.vexaapp");
    app->showStatusMessage(longText, 0);
    pumpUntil([] { return false; }, 100);
    const QString shown = app->shownStatusMessage();
    const QString head = shown.endsWith(QChar(0x2026)) ? shown.chopped(1) : shown;
    EXPECT_TRUE(longText.startsWith(head)) << shown.toStdString();
    EXPECT_LT(shown.size(), longText.size());
    EXPECT_EQ(app->statusBar()->toolTip(), longText);
    EXPECT_EQ(status(), longText);
    EXPECT_TRUE(app->grab().save(kShots + QStringLiteral("/status_line_long.png")));
    app->resize(1000, 700);
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(app->shownStatusMessage(), longText) << "wide enough, it shows whole";
}

} // namespace
