// The poll results window on the local calculator: the tabs and tables of a
// result file, the answers given to the statistics app copy as objects,
// the plot the firmware draws, and sending a question's results to the
// class.
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/polls/answer_statistics_store.h"
#include "source/desktop/polls/poll_results_window.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/screens/screen_view.h"
#include "tests/source/desktop/content_operations_support.h"

#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/two_var/stat2_app.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/firmware_hooks.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// One answer to be written by open(): text is read as UTF-8 into ansText and value goes into
// ansNonText. Number, point and list rows carry their answer in text, while a Selection row leaves
// text empty and carries its choices as bits of value.
struct TAnswerRow {
    const char *calc;
    const char *text;
    std::int32_t value;
};

// Follows a result from disk to the class. open() saves a result file through registry, ties it to
// a Results item of local by id and opens the window on that item; the views then fill app copies
// and lists in local's calculator, where eval() can read them, and sender passes them on to the
// calculators connected in model.
class PollResults : public ContentModelTest {
protected:
    void SetUp() override
    {
        desktopApplication();
        InstallStatistics1VarApp();
        InstallFirmwareHooks();
        ContentModelTest::SetUp();
        // Three calculators are connected, which is why the tests below expect three messages for
        // one send to the class.
        for (const char *name : {"Ann", "Bob", "Cy"})
            connect(std::string("calc-") + name, QString::fromLatin1(name));
        local.setFolders(folders);
        local.setLocal(true);
        sender.setLink([this] { return &protocol; });
        // The services are static and point at members of this fixture, so they have to be set
        // before open() builds a window and taken back in TearDown, before those members are
        // destroyed.
        CPollResultsWindow::setServices({&registry, {&sender, &model}});
        // sent() hands over the messages so far and empties the record. Calling it here keeps what
        // connecting the calculators produced out of the counts that the tests make.
        sent();
    }
    void TearDown() override
    {
        // The window goes first, since it was opened on items of local, which is cleared below. If
        // open() never ran, the pointer is still null and delete does nothing.
        delete window;
        CPollResultsWindow::setServices({});
        local.clear();
        ContentModelTest::TearDown();
    }

    // A result file of the poll with one question per entry (kind, answers),
    // and the window opened on its Results item.
    CPollResultsWindow *open(const QString &poll, const std::vector<std::pair<int, std::vector<TAnswerRow>>> &questions)
    {
        const int id = resultIdOf(0x4000);
        std::unique_ptr<PollResultFile> file = registry.create(poll, folders.content, id);
        // Questions are numbered from 1, and view() takes the same numbers, whereas the tab widget
        // counts from 0.
        int number = 1;
        for (const auto &[kind, answers] : questions) {
            // The third argument is the kind, stored as CKType. Type and both subtypes stay 0 for
            // each question, so the window can tell the questions apart only by kind and
            // description.
            file->setQuestion(number, 0, kind, pollKindName(kind), 0, 0, QStringLiteral("Question text"), {});
            // PairIDs in the order of the rows, so that the lists keep it.
            int pairId = 1;
            for (const TAnswerRow &row : answers) {
                PollAnswer a;
                a.calcName = QString::fromUtf8(row.calc);
                a.devId = QStringLiteral("id-") + a.calcName;
                a.pairId = pairId++;
                a.ansText = QString::fromUtf8(row.text);
                a.ansNonText = row.value;
                file->setAnswer(number, a);
            }
            ++number;
        }
        // The file must be on disk before the window opens, because the item created next carries
        // only an id and no answers.
        EXPECT_EQ(file->save(), 0);
        results = local.rootItem()->group(GroupResults)->addContentChild(poll, folders.content);
        // This id is the link between the tree item and the file, so it has to be set before
        // openPollResultsWindow() looks the results up.
        results->resultId = id;
        // qobject_cast yields null for an object of another class, so ASSERT_TRUE(open(...)) in a
        // test also checks the type of the window.
        window = qobject_cast<CPollResultsWindow *>(openPollResultsWindow(&local, local.rootItem(), results));
        return window;
    }
    // Expressions run in the context of local's root item, the same one in which the window
    // creates its app copies and lists.
    CFirmwareContext &context() { return *local.rootItem()->context; }
    std::u16string eval(const char16_t *text) { return context().evaluateToText(text); }

    CCalcTreeModel local;
    CClassSender sender{&model};
    PollResultRegistry registry;
    CCalcTreeModelItem *results = nullptr;
    CPollResultsWindow *window = nullptr;
};

TEST_F(PollResults, EachQuestionGetsATabWithOneRowPerCalculator)
{
    // open() gives Bob PairID 1 and Ann PairID 2, so Bob must head the first row even though Ann
    // sorts first by name.
    ASSERT_TRUE(open("quiz", {{2, {{"Bob", "5", 0}, {"Ann", "3", 0}}}, {10, {{"Cy", "", 5}}}, {5, {}}}));
    ASSERT_EQ(window->tabs()->count(), 3);
    EXPECT_EQ(window->tabs()->tabText(0), "Question 1");
    // A number past the last question gives null rather than an empty view.
    EXPECT_EQ(window->view(4), nullptr);

    CQuestionResultView *number = window->view(1);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->questionText()->toPlainText(), "Question text");
    CCalcGridModel *grid = number->gridModel();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->headerData(0, Qt::Vertical).toString(), "Bob");
    EXPECT_EQ(grid->headerData(1, Qt::Vertical).toString(), "Ann");
    EXPECT_EQ(grid->index(1, 0).data().toString(), "3");
    // The value 5 is binary 101: bits 0 and 2 are set, and the cell shows them as choice numbers
    // counted from 1, hence "1,3".
    EXPECT_EQ(window->view(2)->gridModel()->index(0, 0).data().toString(), "1,3");
    EXPECT_TRUE(window->view(1)->plotView()->isVisibleTo(window->view(1)));
    EXPECT_FALSE(window->view(3)->plotView()->isVisibleTo(window->view(3)));

    // The target text is appended to the button's label in each view, not only in the one whose
    // tab is current.
    window->onTargetStringChanged(QStringLiteral(": (3)"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(window->view(i)->sendButton()->text(), "Send to class: (3)");
}

TEST_F(PollResults, NumberAnswersGoToTheAppCopyAndArePlotted)
{
    ASSERT_TRUE(open("quiz", {{2, {{"Ann", "3", 0}, {"Bob", "5", 0}, {"Cy", "5", 0}}}}));
    CQuestionResultView *view = window->view(1);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->firstAssignment(), "D1:= {3,5,5}");
    // The assignments for both columns are joined with "; ". A number question fills only D1, so
    // the text ends in the separator with nothing after it.
    EXPECT_EQ(view->assignmentView()->toPlainText(), "D1:= {3,5,5}; ");
    ASSERT_TRUE(context().findApp(u"quiz_1"));
    // The app copy is named after the poll and the question number, and its variables are reached
    // through that name.
    EXPECT_EQ(eval(u"quiz_1.D1"), u"{3, 5, 5}");
    EXPECT_EQ(eval(u"quiz_1.H1Type"), u"1");

    const QImage plot = view->plotView()->pixmap().toImage();
    // Counts pixels rather than bars: each pixel that is strongly blue with little red and green
    // adds 1.
    int bars = 0;
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x) {
            const QColor c = plot.pixelColor(x, y);
            bars += c.blue() > 128 && c.red() < 64 && c.green() < 64;
        }
    EXPECT_GT(bars, 2000) << "the firmware drew the histogram's bars";
    // The return value is ignored, so a temporary folder that cannot be written to does not fail
    // the test.
    plot.save(QDir::tempPath() + QStringLiteral("/poll_results_plot.png"));

    // Plot types count from 1 and the combo box from 0, so index 5 must store type 6.
    view->oneVarType()->setCurrentIndex(5);
    EXPECT_EQ(eval(u"quiz_1.H1Type"), u"6");
}

TEST_F(PollResults, AnswerTextNeverBecomesPartOfACommand)
{
    // Pasted between the braces of D1:= {...}, this text would close the list and add an
    // assignment to X. X staying 0 below shows that the answer was handled as data and not as part
    // of the command.
    const char *attack = "1},X:=5,{";
    ASSERT_TRUE(open("quiz", {{2, {{"Ann", attack, 0}, {"Bob", "2", 0}}},
                              {3, {{"Ann", "1},X:=7,{2", 0}}},
                              {5, {{"Ann", attack, 0}, {"Bob", "-4.5", 0}}}}));
    EXPECT_EQ(eval(u"X"), u"0");
    // The column is taken whole or not at all: Bob's valid 2 is missing as well, because Ann's
    // text was refused.
    EXPECT_EQ(eval(u"quiz_1.D1"), u"{}") << "a text refused by the column leaves it as it was";

    // The list question keeps the text as a string and the number as a real.
    window->view(3)->onSendToClass();
    EXPECT_EQ(eval(u"X"), u"0");
    EXPECT_EQ(eval(u"SIZE(L3)"), u"2");
    // The comparison is made on the calculator itself, and 1 means that the stored element equals
    // the answer character for character.
    EXPECT_EQ(eval(u"L3(1)==\"1},X:=5,{\""), u"1");
    // The calculator prints negative numbers with the minus sign U+2212, not with the ASCII hyphen
    // that Bob's answer used.
    EXPECT_EQ(eval(u"L3(2)"), u"\u22124.5");
}

TEST_F(PollResults, ListQuestionsSendTheirListToEachCalculator)
{
    // Ten multiple choice questions without answers serve as filling; the entries at index 9 and 3
    // become questions 10 and 4.
    std::vector<std::pair<int, std::vector<TAnswerRow>>> questions(10, {1, {}});
    questions[9] = {5, {{"Ann", "Paris", 0}}};
    questions[3] = {4, {{"Ann", "x+1", 0}, {"Bob", "2", 0}}};
    ASSERT_TRUE(open("quiz", questions));
    ASSERT_TRUE(window->view(10));
    sent();

    // The list is named by the last digit of the question number, so question 10 goes to L0 and
    // question 4 to L4. The expected size is the number of answers.
    const struct {
        int number;
        const char *name;
        const char16_t *size;
    } cases[] = {{10, "L0", u"1"}, {4, "L4", u"2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        window->view(c.number)->onSendToClass();
        EXPECT_EQ(sentSummary(), QStringList({QStringLiteral("%1:3:%2").arg(CMD_OBJECT).arg(c.name),
                                              QStringLiteral("%1:3:%2").arg(CMD_OBJECT).arg(c.name),
                                              QStringLiteral("%1:3:%2").arg(CMD_OBJECT).arg(c.name)}));
        // Sending also leaves the list on the local calculator, where its size can be read back.
        EXPECT_EQ(eval((u"SIZE(" + QString::fromLatin1(c.name).toStdU16String() + u")").c_str()), c.size);
    }
    // The answer x+1 stays a string and is not evaluated as an expression.
    EXPECT_EQ(eval(u"L4(1)"), u"\"x+1\"");
}

TEST_F(PollResults, SelectionAndPointAnswersFillTheirColumns)
{
    ASSERT_TRUE(open("quiz", {{10, {{"Ann", "", 5}, {"Bob", "", 0}}}, {3, {{"Ann", "1,2", 0}, {"Bob", "3,4", 0}}}}));
    // Ann's 5 contributes choices 1 and 3 and Bob's 0 contributes nothing, so the column holds one
    // entry per chosen option, not one per calculator.
    EXPECT_EQ(eval(u"quiz_1.D1"), u"{1, 3}");
    CQuestionResultView *point = window->view(2);
    // Each point is split at its comma: "1,2" and "3,4" give the x values {1,3} for C1 and the y
    // values {2,4} for C2.
    EXPECT_EQ(point->assignmentView()->toPlainText(), "C1:= {1,3}; C2:= {2,4}");
    EXPECT_EQ(eval(u"quiz_2.C1"), u"{1, 3}");
    EXPECT_EQ(eval(u"quiz_2.C2"), u"{2, 4}");
    point->twoVarType()->setCurrentIndex(8);
    EXPECT_EQ(eval(u"quiz_2.S1Type"), u"9");

    // An app question goes out as the app copy.
    point->onSendToClass();
    // Unlike a list question, which sends an L list, a point question sends the app that holds
    // both columns.
    const std::vector<TSentMessage> messages = sent();
    ASSERT_EQ(messages.size(), 3U);
    for (const TSentMessage &m : messages)
        EXPECT_EQ(m.name, u"quiz_2");
}

// The words a view shows above its table; empty when it shows none.
QString shownNotice(CQuestionResultView *view)
{
    // isVisibleTo() asks whether a label would show if the view did, so this works although the
    // window was never put on screen. Labels without text are passed over.
    for (QLabel *label : view->findChildren<QLabel *>())
        if (label->isVisibleTo(view) && !label->text().isEmpty())
            return label->text();
    return QString();
}

TEST_F(PollResults, AQuestionWithoutAnswersSaysSoAndSendsNothing)
{
    ASSERT_TRUE(open("quiz", {{2, {}}, {3, {}}, {5, {}}, {1, {{"Ann", "", 0}}}, {5, {{"Ann", "", 0}}}}));
    sent();
    const QString none = QStringLiteral("No calculator has answered this question yet");
    const QString noValue = QStringLiteral("None of these answers holds a value to plot");
    // Questions 4 and 5 have an answer that is empty, so their table stays. Only question 4
    // explains the absent plot, since a question of kind 5 has no plot to miss; sending is refused
    // for both.
    const struct {
        int number;
        QString notice;
        bool table;
        const char *why;
    } cases[] = {
        {1, none, false, "no calculator has answered it yet"},
        {2, none, false, "no calculator has answered it yet"},
        {3, none, false, "no calculator has answered it yet"},
        {4, noValue, true, "none of its answers holds a value"},
        {5, QString(), true, "none of its answers holds a value"},
    };
    QString said;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        CQuestionResultView *view = window->view(c.number);
        ASSERT_TRUE(view);
        EXPECT_EQ(shownNotice(view).toStdString(), c.notice.toStdString());
        EXPECT_EQ(view->findChild<CCalcGridView *>()->isVisibleTo(view), c.table);
        EXPECT_FALSE(view->plotView()->isVisibleTo(view)) << "nothing to plot";
        QObject::connect(view, &CQuestionResultView::statusMessage, view, [&said](const QString &text) { said = text; });
        view->onSendToClass();
        // The message names the question number, so a text left in said by the previous case
        // cannot pass for this one.
        EXPECT_EQ(said.toStdString(),
                  QStringLiteral("Question %1 of quiz was not sent: %2").arg(c.number).arg(QLatin1String(c.why)).toStdString());
        EXPECT_TRUE(sent().empty());
    }

    // The first answer to come in takes the place of the words.
    std::unique_ptr<PollResultFile> file = registry.open(results->resultId);
    ASSERT_TRUE(file);
    PollAnswer answer;
    answer.calcName = QStringLiteral("Bob");
    answer.devId = QStringLiteral("id-Bob");
    answer.pairId = 1;
    answer.ansText = QStringLiteral("7");
    file->setAnswer(1, answer);
    ASSERT_EQ(file->save(), 0);
    window->updateAnswers();
    CQuestionResultView *first = window->view(1);
    EXPECT_EQ(shownNotice(first).toStdString(), "");
    EXPECT_TRUE(first->findChild<CCalcGridView *>()->isVisibleTo(first));
    EXPECT_TRUE(first->plotView()->isVisibleTo(first));
    first->onSendToClass();
    EXPECT_EQ(sent().size(), 3U) << "the app copy goes to each calculator";
}

TEST_F(PollResults, AMissingFileShowsNoTabsAndKeepsEarlierOnes)
{
    ASSERT_TRUE(open("quiz", {{2, {{"Ann", "1", 0}}}}));
    EXPECT_EQ(window->tabs()->count(), 1);
    // No file is registered under this id, so refresh() finds nothing to load and must leave the
    // existing tab alone.
    results->resultId = resultIdOf(0x9998);
    window->refresh();
    EXPECT_EQ(window->tabs()->count(), 1);
    window->updateAnswers();
    // The pointer must also be back to the arrow when the update had no file to read.
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
