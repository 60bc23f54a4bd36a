// The Solve app's Numeric view driven by queued keys: one equation solved
// for the variable under the cursor by the root finder, its messages and
// Info; systems solved by the CAS (the decimal mark held and restored), the
// answers it must refuse, and the form of many variables with check boxes.
#include "Tamsk/apps/solve/solve_form.h"
#include "Tamsk/apps/solve/solve_system.h"
#include "Tamsk/builtins/cas/calls/cas_fsolve.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/apps/solve/solve_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace solve_numeric_test {

using namespace solveapp;

namespace {

using app_test::kNumericView;

// Lives at namespace scope because the replacement solver is a plain function and can capture
// nothing from the test that sets the text.
std::string g_scripted;
// Ignores the command and reports an answered call whatever the text is, so a refusal seen by a
// test comes from reading the answer, not from the solver's status.
int ScriptedSolver(const std::string &, std::string *answer)
{
    *answer = g_scripted;
    return CasSolveAnswered;
}

std::string g_command;
// Keeps the command and then passes it on to the CAS, so a single key press lets a test check both
// the text sent and the values stored.
int RecordingSolver(const std::string &utf8, std::string *answer)
{
    g_command = utf8;
    return CasSolveText(utf8, answer);
}

} // namespace

class SolveNumericTest : public SolveTest {
protected:
    // A solver installed by a test is taken out here, which also happens after a failed assertion,
    // so a scripted answer can't reach the next test.
    void TearDown() override
    {
        SetSystemSolver(nullptr);
        SolveTest::TearDown();
    }
    Cdialog *Form() { return SolveForm(); }
    // A failed assertion returns only from this helper, so the test body would carry on with a
    // null form.
    void OpenNumeric()
    {
        system->ShowAppView(kNumericView, nullptr);
        ASSERT_NE(Form(), nullptr);
    }
    // Moves to the variable's field (page and index) and enters a value.
    void EnterValue(int variable, const char16_t *text)
    {
        // Variables are numbered across pages: with twelve fields to a page, variable 13 is field
        // 1 of page 1.
        Form()->GoToPage(variable / FieldsPerPage);
        Enter(Form(), variable % FieldsPerPage, text);
    }
    // For a single equation the field under the cursor names the unknown, so the page and field
    // are set before the key is pressed.
    void Solve(int variable)
    {
        Form()->GoToPage(variable / FieldsPerPage);
        Form()->SetCurrentField(kDialogEdit, std::uint32_t(variable % FieldsPerPage));
        SoftKey(5);
    }
    // Reads the form's own copy of the number, while Value reads the variable itself; tests
    // compare both to see that a solution reaches each of them.
    double FieldValue(int index)
    {
        const TBcdReal r = Form()->state->values[index];
        return RealToDouble(&r);
    }
};

TEST_F(SolveNumericTest, OneEquationSolvesForTheFieldUnderTheCursor)
{
    Define(0, u"X^2=4");
    EXPECT_EQ(SolveVariable(), u"X");
    OpenNumeric();
    ASSERT_EQ(SolveFormInfo()->names, (std::vector<std::u16string>{u"X"}));
    // The entered number is stored in X at once and also serves as the guess: 1 leads to the root
    // 2, and -3 further down leads to -2.
    EnterValue(0, u"1");
    EXPECT_DOUBLE_EQ(Value(u"X"), 1);
    EXPECT_EQ(SoftLabel(5), u"Solve");
    EXPECT_EQ(SoftLabel(4), u"Defn");
    // The third key has no label until a solve leaves a result to describe; the same key reads
    // Info after the search below.
    EXPECT_EQ(SoftLabel(1), u"");
    SavePng("solve_numeric_one.png");
    Solve(0);
    EXPECT_EQ(MessageText(), u"");
    EXPECT_NEAR(Value(u"X"), 2, 1e-11);
    EXPECT_NEAR(FieldValue(0), 2, 1e-11);
    EXPECT_EQ(SoftLabel(1), u"Info");
    EXPECT_EQ(InfoText(), u"X : 2\nZero");

    // From a negative guess the other root.
    EnterValue(0, u"-3");
    Solve(0);
    EXPECT_NEAR(Value(u"X"), -2, 1e-11);

    // Leaving keeps the field and makes its variable the Solve variable.
    system->ShowAppView(0, nullptr);
    // The form's info is gone once the view closes, so the Solve variable checked next has to come
    // from the app's state.
    EXPECT_EQ(SolveFormInfo(), nullptr);
    EXPECT_EQ(SolveVariable(), u"X");
}

TEST_F(SolveNumericTest, SolverCodesShowTheirMessagesAndSetTheThirdKey)
{
    struct TCase {
        const char16_t *equation;
        const char16_t *guess;
        const char16_t *message;
        const char16_t *thirdKey;
        // True when the search leaves X at a value other than the guess, even though a message was
        // shown.
        bool stored;
    };
    // The root has no real value at any X, so the guess can't be evaluated. X-X=1 differs by the
    // same amount everywhere. X^2+1 has its minimum of 1 at X=0, so the search ends at an
    // extremum, stores it and offers Info.
    const TCase cases[] = {
        {u"√(-1-X^2)=0", u"1", u"Bad Guess(es)", u"", false},
        {u"X-X=1", u"1", u"Constant", u"", false},
        {u"X^2+1=0", u"1", u"Error: Extremum found", u"Info", true},
    };
    for (const TCase &c : cases) {
        Define(0, c.equation);
        OpenNumeric();
        EnterValue(0, c.guess);
        Solve(0);
        EXPECT_EQ(app_test::Narrow(MessageText()), app_test::Narrow(c.message)) << app_test::Narrow(c.equation);
        MessageBoxOk();
        EXPECT_EQ(SoftLabel(1), c.thirdKey) << app_test::Narrow(c.equation);
        // Comparing with 1 works because each case uses 1 as its guess; a case with another guess
        // would need its own comparison.
        EXPECT_EQ(Value(u"X") != 1, c.stored) << app_test::Narrow(c.equation);
        system->ShowAppView(0, nullptr);
    }
}

TEST_F(SolveNumericTest, InfoAfterAGapShowsBothEnds)
{
    // The quotient is -1 below zero and 1 above it, so the sign changes without any root and the
    // search closes in on the jump.
    Define(0, u"X/ABS(X)=0");
    OpenNumeric();
    EnterValue(0, u"1");
    Solve(0);
    ASSERT_EQ(SolveFormInfo()->code, ErrGapFound);
    MessageBoxOk();
    EXPECT_EQ(SoftLabel(1), u"Info");
    const std::u16string info = InfoText();
    // Only the text around the interval is fixed here, since its two ends depend on the steps the
    // search took.
    EXPECT_EQ(info.substr(0, 5), u"X : [") << app_test::Narrow(info);
    EXPECT_NE(info.find(u"]\nGap found"), std::u16string::npos) << app_test::Narrow(info);
    SoftKey(1);
    EXPECT_EQ(MessageText(), info);
    SavePng("solve_numeric_info.png");
}

TEST_F(SolveNumericTest, ASystemNeedsAsManySelectedVariablesAsEquations)
{
    Define(0, u"X+Y=3");
    Define(1, u"X-Y=1");
    OpenNumeric();
    ASSERT_EQ(SolveFormInfo()->names.size(), 2u);
    EXPECT_EQ(Form()->page->checkCount, 2u);
    // Unselect Y: one variable for two equations.
    Form()->SetCurrentField(kDialogCheck, 1);
    // The current field is check box 1, which belongs to Y, so the selection becomes one byte per
    // variable in name order: 1 for X, 0 for Y.
    Form()->SetCheck(0);
    EXPECT_EQ(SelectionOf(State()), (std::vector<std::uint8_t>{1, 0}));
    SoftKey(5);
    EXPECT_EQ(MessageText(), u"You must select as many variables as there are equations(2)");
    MessageBoxOk();

    // The same count on reopening keeps the selection.
    system->ShowAppView(0, nullptr);
    OpenNumeric();
    EXPECT_EQ(SelectionOf(State()), (std::vector<std::uint8_t>{1, 0}));
    EXPECT_EQ(Form()->state->checkBits, 0x1u);
    // Another count selects all.
    system->ShowAppView(0, nullptr);
    // Z raises the variable count from two to three, so the saved two-byte selection no longer
    // fits and each variable starts selected.
    Define(2, u"Z=X");
    OpenNumeric();
    EXPECT_EQ(SelectionOf(State()), (std::vector<std::uint8_t>{1, 1, 1}));
}

TEST_F(SolveNumericTest, ASystemSolvesUnderACommaMarkWhichIsThenRestored)
{
    Define(0, u"X+Y=3");
    Define(1, u"X-Y=1");
    // Commas already separate the items of the command, so a decimal comma inside a number would
    // be ambiguous; the setting must still read 4 after the solve.
    system->settings.separator = 4;
    OpenNumeric();
    SetSystemSolver(RecordingSolver);
    // No field is chosen first: in a system the check boxes pick the unknowns, and both are ticked
    // on opening. Adding the equations gives 2X=4, hence X=2 and Y=1.
    SoftKey(5);
    EXPECT_EQ(MessageText(), u"");
    EXPECT_EQ(g_command.substr(0, 7), "fsolve(");
    EXPECT_NE(g_command.find(",[X,Y],["), std::string::npos) << g_command;
    EXPECT_NEAR(Value(u"X"), 2, 1e-9) << g_command;
    EXPECT_NEAR(Value(u"Y"), 1, 1e-9);
    EXPECT_NEAR(FieldValue(0), 2, 1e-9);
    EXPECT_EQ(system->settings.separator, 4u);
    SavePng("solve_numeric_system.png");
}

TEST_F(SolveNumericTest, AnswersWithoutOneNumberPerVariableStoreNothing)
{
    Define(0, u"X+Y=3");
    Define(1, u"X-Y=1");
    system->settings.separator = 5;
    OpenNumeric();
    // 7 and 8 occur in none of the refused answers, so even a partly stored answer would show.
    EnterValue(0, u"7");
    EnterValue(1, u"8");
    SetSystemSolver(ScriptedSolver);
    // In turn: too few numbers, a nested list, a name, an empty list, too many numbers, no
    // brackets, a missing last number, and a character after the closing bracket.
    for (const char *answer : {"[1]", "[[1,2]]", "[1,a]", "[]", "[1,2,3]", "1,2", "[1,]", "[1,2] "}) {
        g_scripted = answer;
        SoftKey(5);
        EXPECT_EQ(MessageText(), u"Cannot find solution") << answer;
        MessageBoxOk();
        EXPECT_EQ(Value(u"X"), 7) << answer;
        EXPECT_EQ(Value(u"Y"), 8) << answer;
        EXPECT_EQ(system->settings.separator, 5u) << answer;
    }
    // The same solver now gives a well-formed answer, which shows that the refusals above came
    // from the text. It covers a sign, a fraction and both cases of the exponent letter.
    g_scripted = "[-1.5e-3,2E2]";
    SoftKey(5);
    EXPECT_EQ(MessageText(), u"");
    EXPECT_DOUBLE_EQ(Value(u"X"), -0.0015);
    EXPECT_DOUBLE_EQ(Value(u"Y"), 200);
}

TEST_F(SolveNumericTest, ManyVariablesTakeTwoColumnsCheckBoxesAndPagesOfTwelve)
{
    // Eight names here and seven in the next equation make 15 variables, which fill one page of
    // twelve and leave three for the second.
    Define(0, u"A+B+C+D+F+G+H=K");
    Define(1, u"L+M+N+P+Q+R=S");
    OpenNumeric();
    ASSERT_EQ(SolveFormInfo()->names.size(), 15u);
    ASSERT_EQ(Form()->PageCount(), 2);
    const TDialogPage &first = *Form()->page;
    ASSERT_EQ(first.editCount, 12u);
    ASSERT_EQ(first.checkCount, 12u);
    const int w = g_desktop->width;
    for (int i = 0; i < 12; ++i) {
        // Fields run left to right, then down. Field 3 is in the right column of row 1, so its y
        // is 1 * 26 + 24 = 50.
        EXPECT_EQ(first.edits[i].x, i % 2 == 0 ? 40 : w / 2 + 40) << i;
        EXPECT_EQ(first.edits[i].y, ((i / 2) % 6) * 26 + 24) << i;
        EXPECT_EQ(first.edits[i].width, w / 2 - 55) << i;
        EXPECT_LT(first.checks[i].x, first.edits[i].x) << i;
    }
    EXPECT_EQ(std::u16string(first.edits[1].label.text), u"B");
    Form()->flags |= kFlagNeedsRepaint;
    SavePng("solve_numeric_many_page1.png");

    // The second page holds the last three; a value entered there is stored.
    EnterValue(13, u"5");
    EXPECT_EQ(Form()->PageIndex(), 1);
    EXPECT_EQ(Form()->page->editCount, 3u);
    EXPECT_DOUBLE_EQ(Value(SolveFormInfo()->names[13].c_str()), 5);
    SavePng("solve_numeric_many_page2.png");

    // Leaving remembers the page and field; reopening returns to them.
    const std::uint32_t field = Form()->state->currentIndex;
    const std::u16string current = SolveFormInfo()->names[FieldsPerPage + field];
    system->ShowAppView(0, nullptr);
    EXPECT_EQ(State()[OffsetPage], 1);
    EXPECT_EQ(State()[OffsetField], field);
    EXPECT_EQ(SolveVariable(), current);
    OpenNumeric();
    EXPECT_EQ(Form()->PageIndex(), 1);
    EXPECT_EQ(Form()->state->currentIndex, field);
}

TEST_F(SolveNumericTest, NoVariableSendsTheUserToTheSymbolicView)
{
    // The row holds a valid equation with nothing to solve for, so the view must refuse to open
    // rather than show an empty form.
    Define(0, u"2=2");
    system->ShowAppView(kNumericView, nullptr);
    EXPECT_EQ(Form(), nullptr);
    EXPECT_EQ(MessageText(), u"No variable in equation");
    MessageBoxOk();
    EXPECT_NE(g_system->currentApp, nullptr);
}

TEST_F(SolveNumericTest, DefnShowsTheEquationsAndRefusesViewKeys)
{
    Define(0, u"X+Y=3");
    Define(1, u"X-Y=1");
    OpenNumeric();
    SoftKey(4);
    Cwindow *popup = g_desktop->Focus();
    ASSERT_NE(popup, Form());
    SavePng("solve_numeric_defn.png");
    Key(kKeyEsc);
    // Esc must close only the popup and give the focus back to the same form.
    EXPECT_EQ(g_desktop->Focus(), Form());
}

} // namespace solve_numeric_test
