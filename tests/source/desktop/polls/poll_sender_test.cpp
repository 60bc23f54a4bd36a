// Sending a poll to the class: one poll message per calculator carrying
// the poll file, the poll saved first under a new id when its editor is
// closed, and the answers that the calculators make from the record they
// received filed into the poll's result file. Then the main window's New
// poll and an answer arriving at the main window.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/polls/poll_data.h"
#include "source/desktop/polls/poll_sender.h"
#include "source/desktop/polls/result_file.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/device/support/scripted_transport.h"

#include "Tamsk/home/messages/poll_form.h"

namespace {

// The sender, the registry and the tree share one content folder: sender writes and reads the poll
// file there, and registry knows the result file that belongs to it. poll is the tree item that
// the tests send.
class PollSending : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        for (const char *name : {"Ann", "Bob", "Cy"})
            connect(std::string("calc-") + name, QString::fromLatin1(name));
        local.setFolders(folders);
        local.setLocal(true);
        sender.setLink([this] { return &protocol; });
        // The sender needs the registry to save a poll before sending it; the second test takes it
        // away to see the send refused.
        sender.setPollRegistry(&registry);
        // Collects the registry's complaints, such as an answer for which it knows no file. An
        // empty list later means that each answer found its file.
        registry.setStatusReport([this](const QString &text, int) { status << text; });
        poll = local.rootItem()->group(GroupPoll)->addContentChild(QStringLiteral("quiz"), folders.content);
        sent();
    }
    void TearDown() override
    {
        local.clear();
        ContentModelTest::TearDown();
    }
    QString pollPath() const { return folders.content + QStringLiteral("/quiz.vexapoll"); }
    // Gives an empty array when the file cannot be opened, so a test that indexes the bytes must
    // first make sure that the poll was written.
    QByteArray pollFile() const
    {
        QFile f(pollPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    CCalcTreeModel local;
    CClassSender sender{&model};
    PollResultRegistry registry;
    QStringList status;
    CCalcTreeModelItem *poll = nullptr;
};

TEST_F(PollSending, EachCalculatorGetsThePollAndItsAnswersLandInTheResultFile)
{
    TPollContent content = defaultPollContent(0x2000);
    TPollQuestion point;
    point.kind = PollKindPoint;
    point.text = u"Where?";
    // Adds a second question after the default multiple choice one, so that an answer carries both
    // a number and texts.
    content.questions.push_back(point);
    ASSERT_TRUE(savePoll(content, folders.content, "quiz", registry).pollWritten);

    EXPECT_EQ(sender.sendToClass(poll, -1), 3);
    const QByteArray file = pollFile();
    // The file starts with the poll id, lowest byte first: 00 20 00 00 is 0x2000. The last byte is
    // widened to unsigned before it is shifted by 24, which would otherwise reach the sign bit of
    // int.
    const std::uint32_t id = std::uint8_t(file[0]) | std::uint8_t(file[1]) << 8 | std::uint8_t(file[2]) << 16 |
                             std::uint32_t(std::uint8_t(file[3])) << 24;
    EXPECT_NE(id, 0x2000U) << "a poll sent with its editor closed is saved under a new id";
    // A poll id has to be even because its result id is the same number with bit 0 set, for
    // example 0x2000 and 0x2001. An odd poll id would be equal to its own result id.
    EXPECT_EQ(id & 1, 0U);
    const std::vector<TSentMessage> messages = sent();
    ASSERT_EQ(messages.size(), 3U);
    int answer = 0;
    for (const TSentMessage &m : messages) {
        EXPECT_EQ(m.command, CMD_POLL);
        EXPECT_EQ(m.name, u"quiz");
        // The message carries the poll file byte for byte, so it must match what was read from
        // disk after the send.
        ASSERT_EQ(m.data, Bytes(file.begin(), file.end()));
        // The calculator answers from the record it received.
        std::optional<PollForm> form = PollForm::Clone(m.data);
        ASSERT_TRUE(form);
        TPollRuntime &runtime = form->Runtime();
        // The choice question takes one number and the point question two texts, first x and then
        // y.
        ASSERT_EQ(runtime.numbers.size(), 1U);
        ASSERT_EQ(runtime.texts.size(), 2U);
        // Choices are bits, so the three calculators answer 1, 2 and 4. Their points are "0,7",
        // "1,7" and "2,7", which lets each answer be told from the others.
        runtime.numbers[0] = 1U << answer;
        runtime.texts[0] = QString::number(answer).toStdU16String();
        runtime.texts[1] = u"7";
        const std::vector<std::uint8_t> block = form->AnswersBlock(form->Id() | 1);
        // The block starts with the four bytes of the result id. filePollAnswer() takes that id as
        // an argument of its own, so the pointer and the length both skip those bytes.
        filePollAnswer(model, registry, m.id, form->Id() | 1, block.data() + 4, block.size() - 4);
        ++answer;
    }
    EXPECT_TRUE(status.isEmpty());
    PollResultFile result(folders.content + QStringLiteral("/quiz.vexaresult"));
    // load() returns the number of questions read, here the choice and the point.
    ASSERT_EQ(result.load(), 2);
    EXPECT_EQ(result.uniqueId(), resultIdOf(id));
    const PollQuestion choice = result.question(1);
    ASSERT_EQ(choice.answers.size(), 3U);
    QStringList names;
    for (const auto &[key, a] : choice.answers)
        names << a.calcName;
    names.sort();
    EXPECT_EQ(names.size(), 3);
    const PollQuestion where = result.question(2);
    ASSERT_EQ(where.answers.size(), 3U);
    for (const auto &[key, a] : where.answers)
        EXPECT_TRUE(a.ansText.endsWith(QStringLiteral(",7"))) << a.ansText.toStdString();
    CCalcTreeModelItem *ann = model.findCalculator("calc-Ann");
    // Answers are keyed by PairID, calculator name and device id, in that order; here the folder
    // name serves as the first name and the item's text as the second. at() throws if the key does
    // not match exactly.
    const PollAnswer annAnswer = choice.answers.at({pairIdOf(ann->folderName(), ann->text()), ann->folderName(),
                                                    ann->text()});
    // Ann was connected first and gets the first message, so her answer is 1U << 0.
    EXPECT_EQ(annAnswer.ansNonText, 1);
}

TEST_F(PollSending, ANewPollWithoutAFileIsSavedWithTheDefaults)
{
    // The tree item exists but its file does not, so this send has to create the file before it
    // can read it.
    EXPECT_EQ(sender.sendToClass(poll, -1), 3);
    EXPECT_EQ(pollFile().size(), 192);
    EXPECT_EQ(sent().size(), 3U);
    // With neither a registry nor a file the sender can no longer fall back on a new default poll,
    // and the count of calculators reached is 0.
    sender.setPollRegistry(nullptr);
    QFile::remove(pollPath());
    EXPECT_EQ(sender.sendToClass(poll, -1), 0) << "an unreadable poll file sends nothing";
    EXPECT_TRUE(sent().empty());
}

TEST(NewPoll, TheNewMenuWritesTheDefaultPollAndTheWindowFilesItsAnswers)
{
    // The settings must be in place before the app is built. store and noUsb are declared ahead of
    // app, so they are destroyed after it and stay valid while it uses them.
    PrivateSettings store;
    store.set(QStringLiteral("WorkFolder"), store.work());
    store.set(QStringLiteral("Language"), 1);
    const QString sockets = store.dir.path() + QStringLiteral("/sockets");
    QDir().mkpath(sockets);
    Scripted_transport noUsb;
    auto app = std::make_unique<CLindekApp>();
    // A scripted transport, no hotplug and a private socket folder keep calculators attached to
    // the test machine out of the run. The options are set before init().
    app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
    app->init();
    g_mainWindow = app.get();
    // Stands in for the dialog that asks for a name; returning true accepts the name, and without
    // it the trigger below would wait for a user.
    app->fileBrowser()->setNameAsker([](const QString &, QString *name) {
        *name = QStringLiteral("quiz");
        return true;
    });
    app->fileBrowser()->newPollAction()->trigger();
    const QString path = app->folders().content + QStringLiteral("/quiz.vexapoll");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 192);
    EXPECT_EQ(bytes[68], 2);
    EXPECT_EQ(bytes[69], 1);
    EXPECT_NE(CCalcTreeModel::findChildByName(app->localModel()->rootItem()->group(GroupPoll), "quiz"), nullptr);

    std::optional<PollForm> form = PollForm::Clone(
        std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
    ASSERT_TRUE(form);
    form->Runtime().numbers[0] = 4;
    const std::vector<std::uint8_t> block = form->AnswersBlock(form->Id() | 1);
    // The answer enters as it would from a device: the id in front of the block is cut off and
    // passed separately, and the window files the rest by that id.
    app->store_poll_answer("calc-9", block.data() + 4, block.size() - 4, form->Id() | 1);
    // A separate object reads the file from disk, so the checks see what was saved and not what
    // the app holds in memory.
    PollResultFile result(app->folders().content + QStringLiteral("/quiz.vexaresult"));
    ASSERT_EQ(result.load(), 1);
    ASSERT_EQ(result.question(1).answers.size(), 1U);
    EXPECT_EQ(result.question(1).answers.begin()->second.ansNonText, 4);
    EXPECT_EQ(result.question(1).answers.begin()->second.calcName, QStringLiteral("calc-9"))
        << "a calculator the model does not know answers under its id";
    // The global must not keep pointing at the app, which is destroyed when the test returns.
    g_mainWindow = nullptr;
}

} // namespace
