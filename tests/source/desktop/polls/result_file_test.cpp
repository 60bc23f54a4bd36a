// Result files: the PairID hash, the XML layout written and read, the
// filing of a calculator's answer message, and the registry that maps
// result ids to files.
#include "source/desktop/polls/result_file.h"
#include "source/desktop/polls/result_file_registry.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QBuffer>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lowest byte first: 1000 becomes E8 03 00 00. The value is converted to unsigned before the
// shift, so -1 gives four FF bytes.
void put32(Bytes &out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// Writes UTF-16 units, low byte first, closed by a 0 unit: "42" becomes 34 00 32 00 00 00. Passing
// terminated as false builds a message that breaks off inside its last string.
void putText(Bytes &out, const QString &text, bool terminated = true)
{
    for (QChar c : text) {
        out.push_back(std::uint8_t(c.unicode()));
        out.push_back(std::uint8_t(c.unicode() >> 8));
    }
    if (terminated) {
        out.push_back(0);
        out.push_back(0);
    }
}

// An answer message after its form id: n values, then m strings.
Bytes answerMessage(std::initializer_list<std::int32_t> values, std::initializer_list<QString> texts)
{
    // Both counts are always written, even when a list is empty: one value of 1 and no strings
    // gives 1, 1, 0 in 12 bytes.
    Bytes out;
    put32(out, std::int32_t(values.size()));
    for (std::int32_t v : values)
        put32(out, v);
    put32(out, std::int32_t(texts.size()));
    for (const QString &t : texts)
        putText(out, t);
    return out;
}

// Odd, as result ids are: the poll id 0x1234 with bit 0 set.
constexpr int kResultId = 0x1235;

// Each test gets a temporary folder of its own, which is removed with the fixture, so the default
// path never holds a file from another test.
class ResultFileTest : public ::testing::Test {
protected:
    void SetUp() override { desktopApplication(); }
    QString path(const QString &name = QStringLiteral("quiz.vexaresult")) const { return dir.path() + "/" + name; }

    // Questions 1 Number, 2 Multiple choice, 3 Point, 4 Selection, saved.
    void writeFourQuestions()
    {
        // The kinds are mixed so that values and strings have to skip questions. Questions 2 and 4
        // take one value each, question 1 takes one string, and question 3 takes two.
        PollResultFile file(QStringLiteral("quiz"), path(), kResultId);
        file.setTitle(QStringLiteral("Week 3"));
        file.setInstructions(QStringLiteral("Answer all"));
        file.setQuestion(1, 4, 2, QStringLiteral("Number"), 1, 0, QStringLiteral("6*7?"), {});
        file.setQuestion(2, 2, 1, QStringLiteral("MultipleChoice"), 0, 0, QStringLiteral("Pick"),
                         {{0, QStringLiteral("A: ")}, {1, QStringLiteral("B: ")}});
        file.setQuestion(3, 5, 3, QStringLiteral("Point"), 1, 1, QStringLiteral("Where?"), {});
        file.setQuestion(4, 3, 10, QStringLiteral("Selection"), 0, 0, QStringLiteral("All that apply"),
                         {{0, QStringLiteral("Selection1")}, {1, QStringLiteral("Selection2")}});
        ASSERT_EQ(file.save(), 0);
    }

    QTemporaryDir dir;
};

TEST(PollStringHash, MatchesTheHashOfEarlierResultFiles)
{
    // Each character is added to 16 times the hash so far, so "AB" is 65 * 16 + 66 = 1106. The
    // fixed numbers matter because PairIDs stored in existing files were made with them.
    const struct {
        const char *text;
        std::uint32_t hash;
    } cases[] = {{"", 0}, {"A", 65}, {"AB", 1106}, {"Alice", 4730773}, {"Vexa Orvane", 97541157}};
    for (const auto &c : cases)
        EXPECT_EQ(pollStringHash(QString::fromLatin1(c.text)), c.hash) << c.text;
    // Long texts stay below 2^28, so a PairID stays positive.
    const QString long_(200, QChar(0xFFFF));
    EXPECT_LT(pollStringHash(long_), 1U << 28);
    EXPECT_GT(pairIdOf(long_, long_), 0);
    // A PairID is the plain sum of two hashes, here 1171. Swapping the two names gives the same
    // number, so a PairID alone does not identify a calculator.
    EXPECT_EQ(pairIdOf(QStringLiteral("A"), QStringLiteral("AB")), 65 + 1106);
}

TEST(BaseNameOfPath, CutsFolderAndLastExtension)
{
    // Only the last extension is cut, so "week.2" keeps its dot. A slash or a dot at the very
    // start of the text does not count as a separator, which is why "/root" keeps its slash and
    // ".hidden" stays whole.
    const struct {
        const char *path;
        bool without;
        const char *name;
    } cases[] = {
        {"b/quiz 1.vexaresult", true, "quiz 1"},         {"b/quiz 1.vexaresult", false, "quiz 1.vexaresult"},
        {"/x/b/week.2.vexaresult", true, "week.2"},       {"plain", true, "plain"},
        {"/root.vexaresult", true, "/root"},             {"b/.hidden", true, ".hidden"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(baseNameOfPath(QString::fromLatin1(c.path), c.without), QString::fromLatin1(c.name)) << c.path;
}

TEST_F(ResultFileTest, FilesTheFourQuestionExample)
{
    writeFourQuestions();
    PollResultFile file(path());
    // Values and strings are dealt out separately in question order: 4 goes to question 2 and 5 to
    // question 4, then "42" to question 1 and "1" and "2" together to question 3 as "1,2".
    const Bytes message = answerMessage({4, 5}, {"42", "1", "2"});
    // recordAnswers() reads the file and saves it by itself; the test calls neither load() nor
    // save() on this object.
    EXPECT_EQ(file.recordAnswers(kResultId, "Ann", "Ann (USB)", message.data(), message.size()),
              PollRecordResult::Recorded);

    PollResultFile again(path());
    ASSERT_EQ(again.load(), 4);
    const int pair = pairIdOf("Ann", "Ann (USB)");
    // Gives an empty answer when there is none, so a missing answer shows up as a failed check and
    // begin() of an empty map is not dereferenced.
    auto answerOf = [&](int number) {
        const PollQuestion q = again.question(number);
        EXPECT_EQ(q.answers.size(), 1U) << number;
        return q.answers.empty() ? PollAnswer() : q.answers.begin()->second;
    };
    EXPECT_EQ(answerOf(2).ansNonText, 4);
    EXPECT_EQ(answerOf(4).ansNonText, 5);
    EXPECT_EQ(answerOf(1).ansText, QStringLiteral("42"));
    EXPECT_EQ(answerOf(3).ansText, QStringLiteral("1,2"));
    EXPECT_EQ(answerOf(3).pairId, pair);
    EXPECT_EQ(answerOf(3).calcName, QStringLiteral("Ann"));
    EXPECT_EQ(answerOf(3).devId, QStringLiteral("Ann (USB)"));
    EXPECT_EQ(again.title(), QStringLiteral("Week 3"));
    EXPECT_EQ(again.question(2).choices.value(1), QStringLiteral("B: "));
}

TEST_F(ResultFileTest, WritesTheDocumentLayout)
{
    PollResultFile file(QStringLiteral("quiz"), path(), 7);
    file.setTitle(QStringLiteral("T & <u>"));
    // A null string must still write its element, only empty.
    file.setInstructions(QString());
    // The line break and the tab are written as character references, since an XML reader turns
    // raw ones inside an attribute into spaces and the text would not read back as it was.
    file.setQuestion(1, 2, 6, QStringLiteral("YesNo"), 0, 0, QStringLiteral("Line one\nline \"two\"\tend"),
                     {{0, QStringLiteral("Yes")}, {1, QStringLiteral("No")}});
    PollAnswer a;
    a.pairId = 300;
    a.calcName = QStringLiteral("B");
    a.devId = QStringLiteral("B'");
    a.ansNonText = 2;
    file.setAnswer(1, a);
    // The same object is changed and stored again, so DevId stays as it was. PairID 20 is added
    // after 300 but has to be written before it.
    a.pairId = 20;
    a.calcName = QStringLiteral("A");
    a.ansNonText = -1;
    file.setAnswer(1, a);
    ASSERT_EQ(file.save(), 0);
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ResultFile>\n"
        "    <Title>T &amp; &lt;u&gt;</Title>\n"
        "    <UniqueId>7</UniqueId>\n"
        "    <Instructions></Instructions>\n"
        "    <Question Number=\"1\" Type=\"2\" CKType=\"6\" Desc=\"YesNo\" SubType1=\"0\" SubType2=\"0\" "
        "Text=\"Line one&#10;line &quot;two&quot;&#9;end\">\n"
        "        <Choice Index=\"0\" Text=\"Yes\"/>\n"
        "        <Choice Index=\"1\" Text=\"No\"/>\n"
        "        <Answer PairID=\"20\" CalcName=\"A\" DevId=\"B'\" AnsText=\"\" AnsNonText=\"-1\"/>\n"
        "        <Answer PairID=\"300\" CalcName=\"B\" DevId=\"B'\" AnsText=\"\" AnsNonText=\"2\"/>\n"
        "    </Question>\n"
        "</ResultFile>\n";
    // The whole file is compared byte for byte, so indentation, attribute order and escaping are
    // all part of the format.
    EXPECT_EQ(readFile(path()), expected);
    PollResultFile back(path());
    ASSERT_EQ(back.load(), 1);
    EXPECT_EQ(back.question(1).text, QStringLiteral("Line one\nline \"two\"\tend")) << "multi-line text reads back";
    EXPECT_EQ(back.title(), QStringLiteral("T & <u>"));
}

TEST_F(ResultFileTest, AnsweringAgainReplacesAndAnotherCalculatorAdds)
{
    writeFourQuestions();
    const Bytes first = answerMessage({1, 1}, {"1", "2", "3"});
    const Bytes second = answerMessage({3, 7}, {"9", "4", "5"});
    // Each call uses a new object, so an answer can reach the next call only through the file on
    // disk.
    PollResultFile(path()).recordAnswers(kResultId, "Ann", "Ann (USB)", first.data(), first.size());
    PollResultFile(path()).recordAnswers(kResultId, "Ann", "Ann (USB)", second.data(), second.size());
    PollResultFile(path()).recordAnswers(kResultId, "Bob", "Bob (USB)", first.data(), first.size());
    // Two calculators whose names hash to one PairID keep an answer each.
    PollResultFile(path()).recordAnswers(kResultId, "A", "B", first.data(), first.size());
    // The names of the previous answer swapped: the PairID is the same, and only the names in the
    // key keep the two apart.
    PollResultFile(path()).recordAnswers(kResultId, "B", "A", second.data(), second.size());
    PollResultFile back(path());
    back.load();
    const PollQuestion q = back.question(2);
    // Five messages leave four answers, because Ann's second replaced her first.
    ASSERT_EQ(q.answers.size(), 4U);
    std::vector<int> pairs;
    for (const auto &[key, answer] : q.answers)
        pairs.push_back(answer.pairId);
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end())) << "Answer elements in PairID order";
    EXPECT_EQ(q.answers.at({pairIdOf("Ann", "Ann (USB)"), "Ann", "Ann (USB)"}).ansNonText, 3);
    EXPECT_EQ(q.answers.at({pairIdOf("A", "B"), "A", "B"}).ansNonText, 1);
    EXPECT_EQ(q.answers.at({pairIdOf("A", "B"), "B", "A"}).ansNonText, 3);
}

TEST_F(ResultFileTest, MessagesThatDoNotFitRecordWhatLiesInside)
{
    writeFourQuestions();
    const QByteArray before = readFile(path());
    // The first two messages start empty and are filled below the table. The flag changed tells
    // whether the file on disk may differ afterwards.
    struct {
        const char *what;
        Bytes message;
        PollRecordResult result;
        bool changed;
    } cases[] = {
        {"n = 1,000 in 20 bytes", {}, PollRecordResult::BadCount, false},
        {"negative n", {}, PollRecordResult::BadCount, false},
        {"fewer than 4 bytes", {1, 0}, PollRecordResult::BadCount, false},
        {"more values than choice questions", answerMessage({8, 9, 10}, {}), PollRecordResult::Recorded, true},
    };
    // Claims 1000 values while only 16 of the 20 bytes follow the count, so the count has to be
    // checked against the length before values are read.
    put32(cases[0].message, 1000);
    for (int i = 0; i < 4; ++i)
        put32(cases[0].message, 1);
    put32(cases[1].message, -1);
    for (auto &c : cases) {
        // Each case starts from the same file, so one that recorded something cannot affect the
        // next.
        writeFile(path(), before);
        EXPECT_EQ(PollResultFile(path()).recordAnswers(kResultId, "Ann", "X", c.message.data(), c.message.size()),
                  c.result)
            << c.what;
        EXPECT_EQ(readFile(path()) != before, c.changed) << c.what;
    }
    PollResultFile back(path());
    back.load();
    // The file is still as the last case left it: 8 and 9 went to the two choice questions, and
    // the third value, 10, had no question to go to and was dropped.
    EXPECT_EQ(back.question(2).answers.begin()->second.ansNonText, 8);
    EXPECT_EQ(back.question(4).answers.begin()->second.ansNonText, 9);

    // A string without its 0 unit ends the reading; what came before is kept.
    Bytes cut;
    // No values and three strings, of which the last has no terminator. "42" answers question 1,
    // while the point has its x but loses its y and therefore records nothing at all.
    put32(cut, 0);
    put32(cut, 3);
    putText(cut, "42");
    putText(cut, "1");
    putText(cut, "2", false);
    writeFile(path(), before);
    EXPECT_EQ(PollResultFile(path()).recordAnswers(kResultId, "Ann", "X", cut.data(), cut.size()),
              PollRecordResult::Recorded);
    PollResultFile partial(path());
    partial.load();
    EXPECT_EQ(partial.question(1).answers.begin()->second.ansText, QStringLiteral("42"));
    EXPECT_TRUE(partial.question(3).answers.empty()) << "the point lacks its y";
    // Another poll's id writes nothing.
    writeFile(path(), before);
    const Bytes ok = answerMessage({1}, {});
    // The id is compared before anything is stored: 0x1237 is not the id in the file, so the
    // result is OtherPoll and the file stays as it was.
    EXPECT_EQ(PollResultFile(path()).recordAnswers(kResultId + 2, "Ann", "X", ok.data(), ok.size()),
              PollRecordResult::OtherPoll);
    EXPECT_EQ(readFile(path()), before);
}

TEST_F(ResultFileTest, UnknownElementsAreSkippedWhole)
{
    // The Answer inside Note must not be taken for an answer of the question. The second Question
    // with number 1 adds its answer to the first but changes none of its fields, which leaves the
    // answers with PairID 4 and 8.
    writeFile(path(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ResultFile><UniqueId>5</UniqueId>"
                      "<Question Number=\"1\" Type=\"2\" CKType=\"1\" Desc=\"MultipleChoice\" Text=\"Q\">"
                      "<Note a=\"1\"><Answer PairID=\"99\"/></Note>"
                      "<Choice Text=\"first\"/><Choice Text=\"again\"/>"
                      "<Answer PairID=\"4\" CalcName=\"Ann\" DevId=\"D\" AnsNonText=\"3\"/>"
                      "</Question>"
                      "<Question Number=\"1\" Type=\"4\" Text=\"ignored\">"
                      "<Answer PairID=\"8\" CalcName=\"Bob\" DevId=\"D\" AnsNonText=\"1\"/></Question>"
                      "<UniqueId></UniqueId></ResultFile>");
    PollResultFile file(path());
    // load() was not called, yet the id is there: the object reads the file when it is first asked
    // for something.
    ASSERT_EQ(file.uniqueId(), 5) << "an empty UniqueId keeps the one read";
    PollQuestion q = file.question(1);
    EXPECT_EQ(q.type, 2) << "a later Question of that number keeps the first's fields";
    EXPECT_EQ(q.choices.size(), 1);
    EXPECT_EQ(q.choices.value(0), QStringLiteral("again")) << "a Choice without Index is choice 0";
    ASSERT_EQ(q.answers.size(), 2U) << "the answers after the unknown element are kept";
    ASSERT_EQ(file.save(), 0);
    PollResultFile cycle(path());
    ASSERT_EQ(cycle.load(), 1);
    EXPECT_EQ(cycle.question(1).answers.size(), 2U) << "and survive a read-write cycle";
    // save() writes only what the reader kept, so unknown elements disappear from the file.
    EXPECT_FALSE(readFile(path()).contains("Note"));
}

TEST_F(ResultFileTest, AnXmlErrorIsReportedOncePerReadAndKeepsWhatCameBefore)
{
    // The Title element is closed by the wrong tag, which stops the parser there, after the id and
    // one complete question.
    writeFile(path(), "<ResultFile><UniqueId>9</UniqueId><Question Number=\"1\" Type=\"1\">"
                      "<Answer PairID=\"1\" CalcName=\"x\" AnsNonText=\"2\"/></Question><Title>broken</ResultFile>");
    PollResultFile file(path());
    QStringList reports;
    file.setXmlErrorReport([&](const QString &, const QString &where) { reports << where; });
    // The return value is -1 even though the id and the question read before the error remain
    // available.
    EXPECT_EQ(file.load(), -1);
    EXPECT_EQ(reports, QStringList{path()});
    EXPECT_EQ(file.uniqueId(), 9);
    EXPECT_EQ(file.question(1).answers.size(), 1U);
    // A missing file also gives -1, so the return value alone does not tell it from a broken one.
    EXPECT_EQ(PollResultFile(path() + ".missing").load(), -1);
}

TEST_F(ResultFileTest, RegistryMapsIdsToFilesAndReportsWhatItDrops)
{
    PollResultRegistry registry;
    QStringList status;
    QStringList xmlErrors;
    registry.setStatusReport([&](const QString &text, int ms) { status << QStringLiteral("%1/%2").arg(text).arg(ms); });
    registry.setXmlErrorReport([&](const QString &, const QString &where) { xmlErrors << where; });
    // create() registers the id and hands back the file object, which is a temporary here; save()
    // is what puts the file on disk.
    registry.create(QStringLiteral("quiz"), dir.path(), 11)->save();
    EXPECT_EQ(registry.displayName(11, true), QStringLiteral("quiz"));
    EXPECT_EQ(registry.displayName(11, false), QStringLiteral("quiz.vexaresult"));
    registry.create(QStringLiteral("quiz"), dir.path(), 13)->save();
    EXPECT_FALSE(registry.knows(11)) << "the same path under a new id drops the old id";
    EXPECT_EQ(registry.displayName(11, true), QString());
    ASSERT_NE(registry.open(13), nullptr);

    const Bytes message = answerMessage({1}, {});
    // Id 11 was dropped when its path was taken over by 13, so this answer has nowhere to go and
    // is reported. The 0 after the slash is the duration that came with the report.
    registry.setAnswer(11, "Ann", "Ann", message.data(), message.size());
    EXPECT_EQ(status, QStringList{QStringLiteral("Set Answer: ID: 11 - no result file found - ignored/0")});

    // The file replaced on disk by another poll's: nothing, silently.
    PollResultFile(QStringLiteral("x"), path(), 15).save();
    status.clear();
    EXPECT_EQ(registry.open(13), nullptr);
    registry.setAnswer(13, "Ann", "Ann", message.data(), message.size());
    EXPECT_TRUE(status.isEmpty());

    // A file that cannot be written says so; the earlier file stays.
    EXPECT_EQ(PollResultFile(QStringLiteral("x"), dir.path() + "/missing/q.vexaresult", 3).save(), -1);
    // Id 17 takes over the path, so remove(17) deletes the file that the earlier ids used. The
    // second call finds the id gone and returns false.
    registry.create(QStringLiteral("quiz"), dir.path(), 17)->save();
    EXPECT_TRUE(registry.remove(17));
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(registry.remove(17));
    // A wrong id, a replaced file and a removed one are not XML errors, so this report must have
    // stayed silent throughout.
    EXPECT_TRUE(xmlErrors.isEmpty());
}

} // namespace
