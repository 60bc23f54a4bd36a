// The question editor view: what each button shows, writes and makes the
// question's kind and subtype, and a saved question shown again.
#include "source/desktop/polls/question_editor.h"
#include "source/desktop/shell/languages.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

// The texts come from the table of the desktop's language, set before the
// view is built.
struct EnglishTexts {
    // The language is global, so the destructor puts the index back to -1 and later tests do not
    // inherit English.
    EnglishTexts()
    {
        desktopApplication();
        setDesktopLanguageIndex(1);
    }
    ~EnglishTexts() { setDesktopLanguageIndex(-1); }
};

// The order of the members matters: english is built before view, which takes its texts while it
// is constructed, and is destroyed after it.
class QuestionViewTest : public ::testing::Test {
protected:

    // The texts of the visible choice rows.
    QStringList rows() const
    {
        // A row counts as visible when it would show together with the view, so the view need not
        // be on screen. Hidden rows are left out even though they still hold a text.
        QStringList out;
        for (int i = 0; i < CQuestionView::ChoiceRows; ++i)
            if (view.choiceEdit(i)->isVisibleTo(&view))
                out << view.choiceText(i);
        return out;
    }

    EnglishTexts english;
    CQuestionView view;
};

const QStringList kAbcde = {"A: ", "B: ", "C: ", "D: ", "E: "};

TEST_F(QuestionViewTest, ANewViewIsAMultipleChoiceQuestion)
{
    EXPECT_EQ(view.kind(), PollKindMultipleChoice);
    EXPECT_EQ(rows(), kAbcde);
    // Going back is allowed by default; the last test loads a question that forbids it.
    EXPECT_TRUE(view.canGoBack());
    EXPECT_TRUE(view.typeButton(0)->isChecked());
    EXPECT_FALSE(view.choiceCountBox()->isVisibleTo(&view));
    EXPECT_FALSE(view.likertButton(0)->isVisibleTo(&view));
}

TEST_F(QuestionViewTest, EachButtonShowsWritesAndSetsTheKind)
{
    // The steps run in order on one view and build on each other. After Yes / No, Multiple choice
    // shows "Yes" and "No" followed by the untouched C, D and E, so moving or dropping a step
    // changes what later ones must expect.
    const struct {
        const char *what;
        // A pointer to the accessor of a button group, which together with id picks the button to
        // click.
        QRadioButton *(CQuestionView::*group)(int) const;
        int id;
        int kind;
        int subtype;   // -1: not checked
        QStringList rows;
        int count;
    } steps[] = {
        {"Yes / No", &CQuestionView::choiceKindButton, 1, 6, -1, {"Yes", "No"}, 2},
        {"Multiple choice keeps the texts", &CQuestionView::typeButton, 0, 1, -1,
         {"Yes", "No", "C: ", "D: ", "E: "}, 5},
        {"True / False", &CQuestionView::choiceKindButton, 2, 7, -1, {"True", "False"}, 2},
        {"Likert (5)", &CQuestionView::choiceKindButton, 4, 9, 0,
         {"Strongly agree", "Agree", "Neutral", "Disagree", "Strongly disagree"}, 5},
        {"Confidence", &CQuestionView::likertButton, 1, 9, 1, {"100% confident", "75%", "50%", "25%", "Not confident"}, 5},
        {"Likert (3)", &CQuestionView::choiceKindButton, 3, 8, 0, {"Agree", "Neutral", "Disagree"}, 3},
        {"Occurrence", &CQuestionView::likertButton, 2, 8, 2, {"Always", "Sometimes", "Never"}, 3},
        {"Custom", &CQuestionView::likertButton, 3, 8, 3, {"", "", ""}, 3},
        {"Number hides the rows", &CQuestionView::typeButton, 1, 2, -1, {}, 0},
        {"Point", &CQuestionView::typeButton, 2, 3, -1, {}, 0},
        {"Selection", &CQuestionView::typeButton, 5, 10, 5,
         {"Selection1", "Selection2", "Selection3", "Selection4", "Selection5"}, 5},
        {"Choose", &CQuestionView::typeButton, 6, 11, 5, {"Choice1", "Choice2", "Choice3", "Choice4", "Choice5"}, 5},
    };
    QSignalSpy changed(&view, &CQuestionView::contentChanged);
    for (const auto &s : steps) {
        // Cleared for each step, so that the count below covers this click alone.
        changed.clear();
        (view.*s.group)(s.id)->click();
        EXPECT_EQ(view.kind(), s.kind) << s.what;
        // Kinds without a subtype are marked -1 in the table, and whatever the view reports for
        // them is not compared.
        if (s.subtype >= 0) {
            EXPECT_EQ(view.subtype(), s.subtype) << s.what;
        }
        EXPECT_EQ(rows(), s.rows) << s.what;
        EXPECT_EQ(view.choiceCount(), s.count) << s.what;
        // One click may change several widgets, so the number of signals is only bounded from
        // below.
        EXPECT_GE(changed.count(), 1) << s.what;
    }
    EXPECT_EQ(view.choiceText(0), QStringLiteral("Choice1")) << "hidden rows keep their texts";
    // For Choose, as for Selection, the subtype is the number of choices, so moving the box from 5
    // to 7 must change the subtype, the count and the visible rows together.
    view.choiceCountBox()->setValue(7);
    EXPECT_EQ(view.subtype(), 7);
    EXPECT_EQ(view.choiceCount(), 7);
    EXPECT_EQ(rows().size(), 7);
}

TEST_F(QuestionViewTest, NumberHidesTheAnswerBoxAndKeepsTheTexts)
{
    view.typeButton(1)->click();
    EXPECT_FALSE(view.answerBox()->isVisibleTo(&view));
    // The row is hidden but its text can still be read, which is what lets the return to multiple
    // choice show the five rows again.
    EXPECT_EQ(view.choiceText(4), QStringLiteral("E: "));
    view.typeButton(0)->click();
    EXPECT_EQ(rows(), kAbcde);
}

TEST_F(QuestionViewTest, ASavedQuestionShowsAgain)
{
    // Only the kind and eight choices are given; the view has to derive the count, the subtype and
    // the visible rows from the length of the list.
    TPollQuestion selection;
    selection.kind = PollKindSelection;
    for (int i = 1; i <= 8; ++i)
        selection.choices.push_back(QStringLiteral("pick %1").arg(i).toStdU16String());
    selection.text = u"Which?";
    view.showPollQuestion(selection);
    EXPECT_EQ(view.choiceCountBox()->value(), 8);
    EXPECT_EQ(view.subtype(), 8);
    EXPECT_EQ(rows().size(), 8);
    EXPECT_EQ(rows().constLast(), QStringLiteral("pick 8"));
    // Reading the question back must return the same choices, so showing and saving a question
    // loses none of them.
    EXPECT_EQ(view.pollQuestion().choices, selection.choices);

    CQuestionView likert;
    TPollQuestion occurrence;
    occurrence.kind = PollKindLikertScale5;
    occurrence.wordingSet = 2;
    // These texts differ from the preset's own wording on purpose: loading has to select preset 2
    // without writing "Always" and the like over the saved texts.
    occurrence.choices = {u"a", u"b", u"c", u"d", u"e"};
    likert.showPollQuestion(occurrence);
    EXPECT_EQ(likert.kind(), PollKindLikertScale5);
    EXPECT_EQ(likert.subtype(), 2) << "a loaded Likert question keeps its preset";
    EXPECT_TRUE(likert.likertButton(2)->isChecked());
    EXPECT_EQ(likert.pollQuestion().wordingSet, 2);
    EXPECT_EQ(likert.choiceText(4), QStringLiteral("e"));

    CQuestionView point;
    TPollQuestion p;
    p.kind = PollKindPoint;
    // The opposite of a new view's default, so the check below fails if the flag is not taken from
    // the question.
    p.canGoBack = false;
    point.showPollQuestion(p);
    EXPECT_EQ(point.kind(), PollKindPoint);
    EXPECT_TRUE(point.typeButton(2)->isChecked());
    EXPECT_FALSE(point.canGoBack());
    EXPECT_EQ(point.choiceCount(), 0);
}

} // namespace
