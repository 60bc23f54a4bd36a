// How answers become texts in the poll results: one answer per question
// kind for the table and the two value lists, and the names of the app
// copy, its columns and a table cell's variable.
#include "source/desktop/polls/answer_statistics.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

PollAnswer answer(const QString &text, std::int32_t value = 0)
{
    PollAnswer a;
    a.ansText = text;
    a.ansNonText = value;
    return a;
}

TEST(PollResultsAnswers, EachKindFormatsItsAnswer)
{
    const struct {
        int kind;
        const char *text;
        std::int32_t value;
        int part;
        const char *expected;
    } cases[] = {
        {1, "", 4, -1, "3"},            // the lowest set bit only
        {1, "", 0, -1, ""},             // no choice made
        {1, "", 0x30004, -1, "3"},      // bits above 15 do not count
        {8, "", 0x8000, 1, "16"},
        {10, "", 5, -1, "1,3"},         // every set bit, ascending
        {10, "", 0, 1, ""},
        {11, "", 0, -1, "1"},           // Choose counts from 0
        {6, "", 2, -1, "2"},
        {7, "", -1, 1, "-1"},
        {2, "3.5", 0, 1, "3.5"},
        {5, "Paris", 0, -1, "Paris"},
        {4, "x+1", 0, -1, "\"x+1\""},
        {4, "\"ab\"", 0, 1, "\"ab\""},  // already quoted: as it is
        {4, "\"", 0, 1, "\"\""},        // a lone quote still gives a whole string
        {3, "3,4", 0, -1, "3,4"},
        {3, "3,4", 0, 1, "3"},
        {3, "3,4", 0, 2, "4"},
        {3, "5", 0, 1, "{5}"},
        {3, "5", 0, 2, "{5}"},
        {3, "1,2,3", 0, 1, "{1,2,3}"},
        {3, ",", 0, 2, ""},             // empty halves count as parts
        {0, "x", 1, -1, "Unknown format"},
        {12, "x", 1, -1, "Unknown format"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatAnswer(c.kind, answer(QString::fromUtf8(c.text), c.value), c.part), QString::fromUtf8(c.expected))
            << "kind " << c.kind << " text " << c.text << " value " << c.value << " part " << c.part;
}

TEST(PollResultsAnswers, ValueListsFollowPairIdAndLeaveOutEmptyTexts)
{
    TPollAnswers answers;
    const struct {
        int pairId;
        std::int32_t value;
    } rows[] = {{30, 2}, {10, 5}, {20, 0}};
    for (const auto &r : rows) {
        PollAnswer a = answer(QString(), r.value);
        a.pairId = r.pairId;
        a.calcName = QString::number(r.pairId);
        answers[answerKeyOf(a)] = a;
    }
    EXPECT_EQ(answerValues(1, answers, 1), QStringList({"1", "2"}));
    EXPECT_EQ(assignmentText("D1", answerValues(1, answers, 1)), "D1:= {1,2}");
    EXPECT_EQ(assignmentText("L4", {}), "L4:= {}");
    // A selection of choices 1 and 3 gives two values.
    EXPECT_EQ(answerValues(10, answers, 1), QStringList({"1", "3", "2"}));
    EXPECT_EQ(assignmentText("D1", answerValues(10, answers, 1)), "D1:= {1,3,2}");
}

TEST(PollResultsAnswers, ClassesAndNamesFollowTheKind)
{
    const struct {
        int kind;
        int number;
        int statClass;
        const char *first;
        const char *second;
        const char *cell;
    } cases[] = {
        {1, 3, 1, "D1", "D2", "quiz 1_3.D1(2)"},  {2, 2, 1, "D1", "D2", "quiz 1_2.D1(2)"},
        {3, 1, 2, "C1", "C2", "quiz 1_1.C1(2)"},  {4, 4, 0, "L4", "L4", ""},
        {5, 10, 0, "L0", "L0", ""},               {10, 7, 1, "D1", "D2", ""},
        {11, 7, 1, "D1", "D2", ""},               {0, 1, 0, "", "", ""},
        {42, 1, 0, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(statisticsClassOf(c.kind), c.statClass);
        EXPECT_EQ(columnName(c.kind, c.number, 1), QString::fromUtf8(c.first));
        EXPECT_EQ(columnName(c.kind, c.number, 2), QString::fromUtf8(c.second));
        EXPECT_EQ(cellReference(c.kind, appCopyName("quiz 1", c.number), 2), QString::fromUtf8(c.cell));
    }
    EXPECT_EQ(baseAppNameOf(1), "Statistics 1Var");
    EXPECT_EQ(baseAppNameOf(2), "Statistics 2Var");
    EXPECT_EQ(baseAppNameOf(0), "");
}

TEST(PollResultsAnswers, CopyNamesFitTheFirmwareAndStayApart)
{
    EXPECT_EQ(appCopyName("quiz 1", 3), "quiz 1_3");
    const QString stem(40, QLatin1Char('p'));
    QSet<QString> names;
    for (const QString &poll : {stem + "A", stem + "B", QString(27, QLatin1Char('q'))})
        for (int number : {1, 10}) {
            const QString name = appCopyName(poll, number);
            EXPECT_LE(name.size(), 29) << name.toStdString();
            EXPECT_TRUE(name.endsWith(QStringLiteral("_%1").arg(number))) << name.toStdString();
            names.insert(name);
        }
    EXPECT_EQ(names.size(), 6);
    // A cell of a poll whose name makes no variable name gets no variable.
    EXPECT_EQ(cellReference(2, appCopyName("1st", 1), 1), "");
}

} // namespace
