// The Results items of the local calculator: a poll sent to the class gets
// one, named like its result file, and its open results window is rebuilt
// when the poll goes out again and shows each answer as the main window
// files it.
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/polls/poll_data.h"
#include "source/desktop/polls/poll_results_window.h"
#include "source/desktop/polls/poll_sender.h"
#include "source/desktop/polls/question_result_view.h"
#include "source/desktop/polls/result_file.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/device/support/scripted_transport.h"

#include "Tamsk/home/messages/poll_form.h"

#include <QTabWidget>

namespace {

// A poll of one Text question and, with two, a Number question.
TPollContent pollOf(std::uint32_t id, int questions)
{
    TPollContent content;
    content.id = id;
    content.title = u"Quiz";
    content.instructions = u"Answer, then Send.";
    // Only two kinds are listed, so questions must stay within 0 to 2; a larger count would index
    // past the array. With 2, the poll gets a Text question followed by a Number question.
    const TPollQuestionKind kinds[] = {PollKindText, PollKindNumber};
    for (int i = 0; i < questions; ++i) {
        TPollQuestion question;
        question.kind = kinds[i];
        question.text = u"Question";
        question.canGoBack = true;
        content.questions.push_back(question);
    }
    return content;
}

// The id is the first four bytes of the poll file, lowest byte first, so 00 20 00 00 gives 0x2000.
// Each char goes through uint8_t because a signed char of 0x80 or more would otherwise spread its
// sign over the higher bits. The file must hold at least four bytes.
std::uint32_t pollIdOf(const QByteArray &file)
{
    return std::uint8_t(file[0]) | std::uint8_t(file[1]) << 8 | std::uint8_t(file[2]) << 16 |
           std::uint32_t(std::uint8_t(file[3])) << 24;
}

// Joins a local content model, a class sender and a result registry without a main window. The
// sender and the results windows share one registry, so a result registered by a send can be read
// by the window that shows it.
class PollResultItems : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        connect("calc-Ann", QStringLiteral("Ann"));
        local.setFolders(folders);
        local.setLocal(true);
        sender.setLink([this] { return &protocol; });
        sender.setPollRegistry(&registry);
        // This call and the next hand pointers to this fixture's members to state that outlives
        // the test, which is why TearDown has to take both back.
        CPollResultsWindow::setServices({&registry, {}});
        setPollResultsModel(&local);
        poll = local.rootItem()->group(GroupPoll)->addContentChild(QStringLiteral("quiz"), folders.content);
    }
    void TearDown() override
    {
        CPollResultsWindow::setServices({});
        setPollResultsModel(nullptr);
        local.clear();
        ContentModelTest::TearDown();
    }
    // Looks the item up afresh on each call, so comparing its result with an earlier pointer shows
    // whether the item was kept or replaced. Null when the group has no item of that name.
    CCalcTreeModelItem *resultsItem() const
    {
        return CCalcTreeModel::findChildByName(local.rootItem()->group(GroupResults), QStringLiteral("quiz"));
    }

    CCalcTreeModel local;
    CClassSender sender{&model};
    PollResultRegistry registry;
    CCalcTreeModelItem *poll = nullptr;
};

TEST_F(PollResultItems, ASentPollGetsItsResultsItemAndAnOpenWindowIsRebuiltWhenItGoesAgain)
{
    ASSERT_TRUE(savePoll(pollOf(0x2000, 1), folders.content, "quiz", registry).pollWritten);
    EXPECT_EQ(sender.sendToClass(poll, -1), 1);
    CCalcTreeModelItem *results = resultsItem();
    ASSERT_NE(results, nullptr) << "the poll sent has its Results item";
    EXPECT_EQ(results->kind, KindResult);
    // The id is read back from the saved file, so the expected result id follows from what was
    // actually written.
    const int first = resultIdOf(pollIdOf(readFile(folders.content + QStringLiteral("/quiz.vexapoll"))));
    EXPECT_EQ(results->resultId, first);
    EXPECT_TRUE(registry.knows(first));

    // Opened as the content model opens it.
    auto *window = qobject_cast<CPollResultsWindow *>(openPollResultsWindow(&local, local.rootItem(), results));
    ASSERT_NE(window, nullptr);
    // The window was opened directly here and not through openItem, so the test itself records it
    // on the item.
    results->window = window;
    results->windowOpen = true;
    EXPECT_EQ(window->tabs()->count(), 1);

    // The poll enlarged and sent again: the same item takes the new result
    // id, and its window shows the new poll's questions.
    ASSERT_TRUE(savePoll(pollOf(0x3000, 2), folders.content, "quiz", registry).pollWritten);
    EXPECT_EQ(sender.sendToClass(poll, -1), 1);
    EXPECT_EQ(local.rootItem()->group(GroupResults)->rowCount(), 1);
    // Same pointer, new result id: the item was updated in place, and the count of 1 above rules
    // out a second one beside it.
    EXPECT_EQ(resultsItem(), results);
    EXPECT_NE(results->resultId, first);
    // The window pointer from before the second send is still used: its tabs go from 1 to 2
    // without reopening it.
    EXPECT_EQ(window->tabs()->count(), 2);
    window->close();
}

TEST(PollResultsInTheMainWindow, EachAnswerFiledShowsInTheOpenResultsWindow)
{
    PrivateSettings store;
    store.set(QStringLiteral("WorkFolder"), store.work());
    store.set(QStringLiteral("Language"), 1);
    const QString sockets = store.dir.path() + QStringLiteral("/sockets");
    QDir().mkpath(sockets);
    // Declared before the app, which is given its address, so it outlives the app even when an
    // assertion ends the test early.
    Scripted_transport noUsb;
    auto app = std::make_unique<CLindekApp>();
    app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
    app->init();
    g_mainWindow = app.get();
    ASSERT_TRUE(savePoll(pollOf(0x4000, 1), app->folders().content, "quiz", app->pollRegistry()).pollWritten);
    const QByteArray bytes = readFile(app->folders().content + QStringLiteral("/quiz.vexapoll"));
    CCalcTreeModelItem *group = app->localModel()->rootItem()->group(GroupResults);

    // One answer block per calculator, as its poll screens send it.
    const auto answer = [&](const char *calculator, const char16_t *text) {
        // Each call clones a fresh form from the saved bytes, so one calculator's text can't carry
        // over into the next one's answer.
        std::optional<PollForm> form = PollForm::Clone(
            std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
        // A failure here leaves only this lambda, not the test; the checks after each call then
        // fail on the missing answer.
        ASSERT_TRUE(form);
        form->Runtime().texts[0] = text;
        const std::vector<std::uint8_t> block = form->AnswersBlock(form->Id() | 1);
        // The block's first four bytes are skipped, and the size shrinks to match. The answer is
        // stored before add_poll_result announces it, under the same id: for poll 0x4000 that is
        // 0x4001.
        app->store_poll_answer(calculator, block.data() + 4, block.size() - 4, form->Id() | 1);
        app->add_poll_result(calculator, form->Id() | 1);
    };
    answer("calc-1", u"Ada");
    CCalcTreeModelItem *results = CCalcTreeModel::findChildByName(group, QStringLiteral("quiz"));
    ASSERT_NE(results, nullptr) << "an answer filed gives its poll a Results item";
    EXPECT_EQ(results->resultId, resultIdOf(pollIdOf(bytes)));

    app->localModel()->openItem(app->localModel()->rootItem(), results);
    auto *window = qobject_cast<CPollResultsWindow *>(results->window.data());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->view(1), nullptr);
    EXPECT_EQ(window->view(1)->gridModel()->rowCount(), 1);
    answer("calc-2", u"Bob");
    answer("calc-3", u"Cy");
    EXPECT_EQ(group->rowCount(), 1);
    ASSERT_EQ(window->view(1)->gridModel()->rowCount(), 3) << "the open window shows each answer as it is filed";
    QStringList texts;
    for (int row = 0; row < 3; ++row)
        texts << window->view(1)->gridModel()->index(row, 0).data().toString();
    // Sorted so that the check doesn't depend on the order of the table's rows.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Ada"), QStringLiteral("Bob"), QStringLiteral("Cy")}));

    // An answer to a poll this run never saved makes no item.
    app->add_poll_result("calc-1", 0x7777);
    EXPECT_EQ(group->rowCount(), 1);
    // The app goes first, while the transport and settings it was set up with still exist; then
    // the global pointer is cleared so that it doesn't dangle into later tests.
    app.reset();
    g_mainWindow = nullptr;
    setDesktopLanguageIndex(-1);
}

} // namespace
