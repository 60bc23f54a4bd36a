// A poll as a teacher runs it, with two simulated calculators in child
// processes: the poll file of the Content folder sent to the class from the
// file browser, answered on each calculator in its own poll screens, and
// the answers seen in the results window that the poll's Results item
// opens.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/polls/poll_data.h"
#include "source/desktop/polls/poll_results_window.h"
#include "source/desktop/polls/question_result_view.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/screens/screen_view.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/protocol/calc_commands.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/simulated_calculators_window.h"
#include "tests/source/desktop/simulated_command_log.h"

#include "Tamsk/home/messages/poll_screens.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"

#include <QFileSystemModel>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStatusBar>

#include <memory>
#include <string>

namespace {

// What the calculator's user answers, set in its child before it runs: a
// name, and the choice (0-based) of the second question.
std::u16string g_typedName;
std::uint32_t g_choice = 0;

// After a poll arrived: the poll view opened, the name typed on the first
// question's page, the choice ticked on the second's, and Send pressed.
void AnswerPolls()
{
    if (logAndProcessSimulatedCommand() != CMD_POLL || !g_system)
        return;
    TPollScreen *screen = PollView::Held();
    if (!screen)
        return;
    if (!screen->open)
        g_system->SetView(SystemViewEntry(PollViewIndex));
    Cdialog *form = screen->open;
    if (!form) {
        logSimulatedLine("no poll form");
        return;
    }
    form->GoToPage(1);
    form->SetFieldText(0, g_typedName.c_str());
    form->GoToPage(2);
    form->SetCurrentField(kDialogCheck, g_choice);
    form->ChooseOrToggle();
    PollView::SendAnswers();
    logSimulatedLine("answered");
}

TSimulatedCalculatorPlan answering(const QString &calculator, const char16_t *name, std::uint32_t choice)
{
    return {calculator, AnswerPolls, [name, choice](CSimulatedCalculator &) {
                g_typedName = name;
                g_choice = choice;
            }};
}

class PollJourney : public SimulatedCalculatorsWindow {
protected:
    // The poll a teacher wrote earlier, saved in the Content folder.
    QString writePoll(const QString &name)
    {
        TPollContent content;
        content.id = choosePollId(app->pollRegistry(), *QRandomGenerator::global());
        content.title = u"Week 3";
        content.instructions = u"Answer both questions, then press Send.";
        TPollQuestion who;
        who.kind = PollKindText;
        who.text = u"Your name?";
        who.canGoBack = true;
        TPollQuestion planet;
        planet.kind = PollKindMultipleChoice;
        planet.text = u"The largest planet?";
        planet.choices = {u"Mars", u"Jupiter", u"Venus"};
        planet.canGoBack = true;
        content.questions = {who, planet};
        EXPECT_TRUE(savePoll(content, app->folders().content, name, app->pollRegistry()).pollWritten);
        return app->folders().content + QLatin1Char('/') + name + PollFileSuffix;
    }
    // "calculator: answer" of every row of the question's table.
    static QStringList rows(const CPollResultsWindow *window, int question)
    {
        const CQuestionResultView *view = window->view(question);
        QStringList out;
        for (int row = 0; view && row < view->gridModel()->rowCount(); ++row)
            out << view->gridModel()->headerData(row, Qt::Vertical).toString() + QStringLiteral(": ") +
                       view->gridModel()->index(row, 0).data().toString();
        out.sort();
        return out;
    }
};

TEST_F(PollJourney, TwoCalculatorsAnswerAndTheResultsWindowShowsBoth)
{
    StartWith({answering(QStringLiteral("Room A"), u"Ada", 1), answering(QStringLiteral("Room B"), u"Bob", 2)});
    if (HasFatalFailure())
        return;
    const QString poll = writePoll(QStringLiteral("Quiz"));

    // Send to class on the file in the browser.
    CFileBrowserView *browser = app->fileBrowser();
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(poll).isValid(); }));
    browser->setCurrentIndex(browser->fileModel()->index(poll));
    browser->sendAction()->trigger();

    // The poll's Results item in the local calculator, opened.
    CCalcTreeModel *local = app->localModel();
    CCalcTreeModelItem *results =
        CCalcTreeModel::findChildByName(local->rootItem()->group(GroupResults), QStringLiteral("Quiz"));
    ASSERT_NE(results, nullptr) << "sending the poll gives it its Results item";
    local->openItem(local->rootItem(), results);
    auto *window = qobject_cast<CPollResultsWindow *>(results->window.data());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->tabs()->count(), 2);
    EXPECT_TRUE(rows(window, 1).isEmpty()) << "no answer was taken in yet";

    // Both calculators answer; the open window shows each answer.
    const bool answered = pumpUntil([&] { return rows(window, 1).size() == 2 && rows(window, 2).size() == 2; });
    EXPECT_TRUE(answered) << readSimulatedLog(calcs[0].log).join(QLatin1Char('|')).toStdString() << " / "
                          << readSimulatedLog(calcs[1].log).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(window, 1), (QStringList{QStringLiteral("Room A: Ada"), QStringLiteral("Room B: Bob")}));
    EXPECT_EQ(rows(window, 2), (QStringList{QStringLiteral("Room A: 2"), QStringLiteral("Room B: 3")}));
    EXPECT_TRUE(readSimulatedLog(calcs[0].log).contains(QStringLiteral("answered")));

    // The poll's editor, opened beside its results, is told apart by its title.
    browser->onDblClickedFileBrowserView(browser->fileModel()->index(poll));
    CCalcTreeModelItem *pollItem =
        CCalcTreeModel::findChildByName(local->rootItem()->group(GroupPoll), QStringLiteral("Quiz"));
    ASSERT_NE(pollItem, nullptr);
    ASSERT_NE(pollItem->window.data(), nullptr);
    EXPECT_EQ(pollItem->window->windowTitle(), QStringLiteral("Content : Quiz"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Content : Quiz (Results)"));
}

TEST_F(PollJourney, ClosingTheResultsWindowKeepsTheResultFileByteForByte)
{
    StartWith({answering(QStringLiteral("Room A"), u"Ada", 0), answering(QStringLiteral("Room B"), u"Bob", 1)});
    if (HasFatalFailure())
        return;
    const QString poll = writePoll(QStringLiteral("Quiz2"));
    CFileBrowserView *browser = app->fileBrowser();
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(poll).isValid(); }));
    browser->setCurrentIndex(browser->fileModel()->index(poll));
    browser->sendAction()->trigger();

    CCalcTreeModel *local = app->localModel();
    CCalcTreeModelItem *group = local->rootItem()->group(GroupResults);
    CCalcTreeModelItem *results = CCalcTreeModel::findChildByName(group, QStringLiteral("Quiz2"));
    ASSERT_NE(results, nullptr);
    const int resultId = results->resultId;
    const QString file = app->pollRegistry().pathOf(resultId);
    ASSERT_TRUE(pumpUntil([&] {
        const std::unique_ptr<PollResultFile> read = app->pollRegistry().open(resultId);
        return read && read->question(2).answers.size() == 2;
    })) << "both answers are filed";
    const QByteArray answered = fileBytes(file);
    ASSERT_FALSE(answered.isEmpty());

    // The result file opened from the browser, as a teacher looks at it.
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(file).isValid(); }));
    browser->setCurrentIndex(browser->fileModel()->index(file));
    browser->openAction()->trigger();
    QPointer<CPollResultsWindow> window = qobject_cast<CPollResultsWindow *>(results->window.data());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(rows(window, 1), (QStringList{QStringLiteral("Room A: Ada"), QStringLiteral("Room B: Bob")}));

    // Closed as its close button does, without a question.
    BoxAnswerer boxes;
    window->close();
    pumpUntil([&] { return window.isNull(); }, 2000);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fileBytes(file), answered) << file.toStdString();
    EXPECT_EQ(CCalcTreeModel::findChildByName(group, QStringLiteral("Quiz2")), nullptr) << "only its item goes";

    // The result stays registered: its file reads back with both answers.
    const std::unique_ptr<PollResultFile> kept = app->pollRegistry().open(resultId);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->question(1).answers.size(), 2u);
    EXPECT_EQ(kept->question(2).answers.size(), 2u);
}

TEST_F(PollJourney, WithoutAnswersTheResultsWindowSaysSoAndSendsNothingToTheClass)
{
    StartWith({{QStringLiteral("Room A"), logEachSimulatedCommand}, {QStringLiteral("Room B"), logEachSimulatedCommand}});
    if (HasFatalFailure())
        return;
    const QString poll = writePoll(QStringLiteral("Quiz3"));
    CFileBrowserView *browser = app->fileBrowser();
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(poll).isValid(); }));
    browser->setCurrentIndex(browser->fileModel()->index(poll));
    const QRegularExpression pollLine(QStringLiteral("^%1(:|$)").arg(CMD_POLL));
    const auto logOf = [&](int i) { return readSimulatedLog(calcs[std::size_t(i)].log); };
    const auto polls = [&](int i) { return int(logOf(i).filter(pollLine).size()); };
    browser->sendAction()->trigger();
    ASSERT_TRUE(pumpUntil([&] { return polls(0) == 1 && polls(1) == 1; })) << "the class got the poll";

    // Nobody answers: the results window says so, with no table and no plot.
    CCalcTreeModel *local = app->localModel();
    CCalcTreeModelItem *results =
        CCalcTreeModel::findChildByName(local->rootItem()->group(GroupResults), QStringLiteral("Quiz3"));
    ASSERT_NE(results, nullptr);
    local->openItem(local->rootItem(), results);
    auto *window = qobject_cast<CPollResultsWindow *>(results->window.data());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->tabs()->count(), 2);
    QDir().mkpath(QStringLiteral("/tmp/shots/polls"));
    for (int question = 1; question <= 2; ++question) {
        SCOPED_TRACE(question);
        CQuestionResultView *view = window->view(question);
        ASSERT_NE(view, nullptr);
        window->tabs()->setCurrentWidget(view);
        QStringList notices;
        for (QLabel *label : view->findChildren<QLabel *>())
            if (label->isVisibleTo(view))
                notices << label->text();
        EXPECT_EQ(notices, QStringList{QStringLiteral("No calculator has answered this question yet")});
        EXPECT_FALSE(view->findChild<CCalcGridView *>()->isVisibleTo(view));
        EXPECT_FALSE(view->plotView()->isVisibleTo(view));
        window->grab().save(QStringLiteral("/tmp/shots/polls/no_answers_%1.png").arg(question));
    }

    // Send to class on each question is refused aloud.
    const std::vector<TFileBytes> before = {folderBytes(calcFolder(0)), folderBytes(calcFolder(1))};
    const std::vector<qsizetype> logged = {logOf(0).size(), logOf(1).size()};
    for (int question = 1; question <= 2; ++question) {
        window->view(question)->sendButton()->click();
        EXPECT_EQ(app->statusBar()->currentMessage(),
                  QStringLiteral("Question %1 of Quiz3 was not sent: no calculator has answered it yet").arg(question));
    }
    // The poll sent again reaches each calculator after anything those
    // clicks could have sent: nothing else came before it.
    browser->sendAction()->trigger();
    ASSERT_TRUE(pumpUntil([&] { return polls(0) == 2 && polls(1) == 2; }));
    for (int i = 0; i < 2; ++i) {
        const QStringList since = logOf(i).mid(logged[std::size_t(i)]);
        EXPECT_EQ(since.filter(pollLine), since) << since.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(folderBytes(calcFolder(i)).keys(), before[std::size_t(i)].keys()) << "no app reached calculator " << i;
    }
}

} // namespace
