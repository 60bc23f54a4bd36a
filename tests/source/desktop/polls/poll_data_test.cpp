// Poll files: the record a new poll saves, a saved poll read back into the
// question views, the answers kept across saves, and the poll ids.
#include "source/desktop/polls/poll_data.h"
#include "source/desktop/polls/question_editor.h"
#include "source/desktop/polls/result_file.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/shell/languages.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>

namespace {

// Each test saves a poll as "quiz" in a temporary folder of its own and reads the files back. The
// registry's reports gather in status, so a test can tell an answer that was taken, with no
// report, from one that was ignored.
class PollDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        setDesktopLanguageIndex(1);
        registry.setStatusReport([this](const QString &text, int) { status << text; });
    }
    void TearDown() override { setDesktopLanguageIndex(-1); }
    QString file(const char *suffix) const { return dir.path() + QStringLiteral("/quiz") + QLatin1String(suffix); }
    QByteArray pollBytes() const
    {
        QFile f(file(".vexapoll"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    PollResultRegistry registry;
    QStringList status;
};

TEST_F(PollDataTest, ANewPollIsTheDefaultRecordAndItsResultFile)
{
    const TPollSaveResult saved = savePoll(defaultPollContent(0x1234), dir.path(), "quiz", registry);
    EXPECT_TRUE(saved.pollWritten);
    EXPECT_TRUE(saved.resultWritten);
    const QByteArray bytes = pollBytes();
    ASSERT_EQ(bytes.size(), 192);
    EXPECT_EQ(std::uint8_t(bytes[68]), 2);
    EXPECT_EQ(std::uint8_t(bytes[69]), 1);
    // The id is stored low byte first: 0x34 | 0x12 << 8 gives 0x1234.
    EXPECT_EQ(std::uint8_t(bytes[0]) | std::uint8_t(bytes[1]) << 8, 0x1234);

    // The same question as a fresh view gives it.
    CQuestionView view;
    view.setQuestionText(QString());
    EXPECT_EQ(view.pollQuestion().choices, defaultPollContent(2).questions[0].choices);

    PollResultFile result(file(".vexaresult"));
    ASSERT_EQ(result.load(), 1);
    // The result file's id is the poll's with its lowest bit set: 0x1234 | 1 is 0x1235.
    EXPECT_EQ(result.uniqueId(), 0x1235);
    EXPECT_EQ(result.title(), QStringLiteral("Title"));
    const PollQuestion q = result.question(1);
    EXPECT_EQ(q.type, 2);
    EXPECT_EQ(q.ckType, 1);
    EXPECT_EQ(q.desc, QStringLiteral("MultipleChoice"));
    EXPECT_EQ(q.subType1, 0);
    EXPECT_EQ(q.choices.size(), 5);
    EXPECT_TRUE(registry.knows(0x1235));
}

TEST_F(PollDataTest, ASavedPollShowsAgainInTheViews)
{
    TPollContent content = defaultPollContent(40);
    content.title = u"A title longer than the thirty-one units";
    content.sendOnce = true;
    CQuestionView selection;
    selection.typeButton(5)->click();
    selection.choiceCountBox()->setValue(8);
    selection.setChoiceText(7, QStringLiteral("eighth"));
    selection.setQuestionText(QStringLiteral("Pick\nsome"));
    CQuestionView choose;
    choose.typeButton(6)->click();
    content.questions = {selection.pollQuestion(), choose.pollQuestion()};
    ASSERT_TRUE(savePoll(content, dir.path(), "quiz", registry).pollWritten);

    // Reading back takes two steps, and either can give nothing: readPollFile turns the bytes into
    // a record, and pollContentOf turns the record into what the editor shows.
    std::optional<PollForm> form = readPollFile(file(".vexapoll"));
    ASSERT_TRUE(form);
    std::optional<TPollContent> back = pollContentOf(*form);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title.size(), 31U) << "a long title is cut";
    EXPECT_TRUE(back->sendOnce);
    ASSERT_EQ(back->questions.size(), 2U);
    CQuestionView reopened;
    reopened.showPollQuestion(back->questions[0]);
    EXPECT_EQ(reopened.choiceCountBox()->value(), 8) << "a Selection of 8 reopens with 8";
    EXPECT_EQ(reopened.choiceText(7), QStringLiteral("eighth"));
    EXPECT_EQ(reopened.questionText(), QStringLiteral("Pick\nsome"));
    CQuestionView chosen;
    chosen.showPollQuestion(back->questions[1]);
    EXPECT_EQ(chosen.kind(), PollKindChoose);
    EXPECT_EQ(chosen.choiceCountBox()->value(), 5) << "a new Choose question stores its count";

    // Records that the editor cannot show: none.
    TPollContent eleven = defaultPollContent(40);
    // Ten questions and the instructions page make 11 pages; the name counts pages. With the page
    // count then set to 1, either Clone refuses the bytes or pollContentOf has to refuse the
    // record.
    eleven.questions.resize(10, eleven.questions[0]);
    std::optional<PollForm> ten = WritePollForm(eleven, nullptr);
    ASSERT_TRUE(ten);
    EXPECT_TRUE(pollContentOf(*ten));
    std::vector<std::uint8_t> bytes(ten->Bytes().begin(), ten->Bytes().end());
    bytes[PollPageCountAt] = 1;
    if (std::optional<PollForm> one = PollForm::Clone(bytes)) {
        EXPECT_FALSE(pollContentOf(*one));
    }
    // The explicit count of 11, four bytes and "garbage", keeps the NULs; without it the array
    // would end at the first one.
    writeFile(file(".vexapoll"), QByteArray("\x02\0\0\0garbage", 11));
    EXPECT_FALSE(readPollFile(file(".vexapoll")));
}

// The poll's id changes from 100 to 200 between the saves, so its results move from 101 to 201.
// Whether a question keeps its answers depends on the question being unchanged, not on the id.
TEST_F(PollDataTest, SavingAnAnsweredPollKeepsTheAnswersOfUnchangedQuestions)
{
    TPollContent content = defaultPollContent(100);
    TPollQuestion text;
    text.kind = PollKindText;
    text.text = u"Why?";
    content.questions.push_back(text);
    savePoll(content, dir.path(), "quiz", registry);
    const std::vector<std::uint8_t> answer = {1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 'o', 0, 'k', 0, 0, 0};
    // Answers arrive under the result id, 101 for poll 100. The 3 in the bytes is what question 1
    // gives back as ansNonText after the second save.
    registry.setAnswer(101, "Ann", "Ann (USB)", answer.data(), answer.size());
    EXPECT_TRUE(status.isEmpty());

    content.id = 200;   // saved from a newly opened editor
    content.questions[1].text = u"Why not?";
    savePoll(content, dir.path(), "quiz", registry);
    PollResultFile result(file(".vexaresult"));
    ASSERT_EQ(result.load(), 2);
    EXPECT_EQ(result.uniqueId(), 201);
    ASSERT_EQ(result.question(1).answers.size(), 1U) << "the unchanged question keeps its answer";
    EXPECT_EQ(result.question(1).answers.begin()->second.ansNonText, 3);
    EXPECT_TRUE(result.question(2).answers.empty()) << "the changed one starts afresh";
    // The results now go under 201, so an answer still sent to 101 finds no file and is ignored
    // with a report.
    registry.setAnswer(101, "Ann", "Ann (USB)", answer.data(), answer.size());
    EXPECT_EQ(status, QStringList{QStringLiteral("Set Answer: ID: 101 - no result file found - ignored")});
}

TEST_F(PollDataTest, PollIdsAreEvenNonZeroAndFree)
{
    QRandomGenerator random(7);
    const std::uint32_t first = choosePollId(registry, random);
    // The lowest bit has to stay clear because the result file's id sets it; an odd poll id would
    // be the same as its own result id.
    EXPECT_EQ(first & 1, 0U);
    EXPECT_NE(first, 0U);
    registry.create("quiz", dir.path(), resultIdOf(first));
    // The same seed draws the same numbers again, so only the result id registered above keeps the
    // second call from coming to the first id.
    QRandomGenerator same(7);
    const std::uint32_t second = choosePollId(registry, same);
    EXPECT_NE(second, first) << "the id of a registered result file is not given again";
    EXPECT_EQ(second & 1, 0U);

    // Choose changes its entry type between 6 and 7 choices: 6 gives {2, 6, 0} and 7 gives {1, 7,
    // 0}. Kind 99 gives an entry of zeros.
    const struct {
        int kind;
        int choices;
        TPollEntry entry;
    } entries[] = {
        {PollKindChoose, 6, {2, 6, 0}}, {PollKindChoose, 7, {1, 7, 0}}, {PollKindExpression, 0, {4, 16809, 0}},
        {PollKindPoint, 0, {5, 1, 1}},  {PollKindSelection, 3, {3, 3, 0}}, {99, 0, {0, 0, 0}},
    };
    for (const auto &e : entries) {
        const TPollEntry got = pollEntryOf(e.kind, e.choices);
        EXPECT_EQ(got.type, e.entry.type) << e.kind << "/" << e.choices;
        EXPECT_EQ(got.first, e.entry.first) << e.kind;
        EXPECT_EQ(got.second, e.entry.second) << e.kind;
    }
}

} // namespace
