/*
 * Puts polls through their whole life in the poll view: a question list is written as a form
 * record, received, opened as a dialog, answered, sent and left again. Hold does the writing and
 * receiving, and OpenPoll enters the view, so a test calls them in that order unless it builds the
 * form directly. What is received stays in PollView between the calls, and the tests read it back
 * through Screen. Page 0 holds the instructions, so the first question is on page 1.
 */
#include "Tamsk/home/messages/poll_screens.h"

#include "Tamsk/home/messages/poll_answers.h"
#include "Tamsk/home/messages/poll_form_writer.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/Tamsk/home/class_screens_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TPollQuestion Question(TPollQuestionKind kind, std::u16string text, std::vector<std::u16string> choices = {},
                       bool canGoBack = true)
{
    TPollQuestion q;
    q.kind = kind;
    q.text = std::move(text);
    q.choices = std::move(choices);
    q.canGoBack = canGoBack;
    return q;
}

class PollScreensTest : public ClassScreensTest {
protected:
    void SetUp() override
    {
        ClassScreensTest::SetUp();
        PollView::Install();
    }
    void TearDown() override
    {
        // The view is left while the base fixture's system still exists, because leaving it closes
        // the form.
        system->SetView(nullptr);
        ClassScreensTest::TearDown();
    }
    // A failed assertion ends only this helper and not the calling test, since gtest's ASSERT
    // macros return from the function they stand in. The id must not be zero: a record of id zero
    // removes the held poll.
    void Hold(std::vector<TPollQuestion> questions, bool sendOnce = false, bool popup = false)
    {
        TPollContent content;
        content.id = 0x1234;
        content.title = u"Week 3 quiz";
        content.sendOnce = sendOnce;
        content.immediatePopup = popup;
        content.instructions = u"Answer every question, then press Send on the last page.";
        content.questions = std::move(questions);
        TPollWriteResult result;
        const auto form = WritePollForm(content, &result);
        ASSERT_TRUE(form) << int(result);
        PollView::StoreReceived(form->Bytes());
        ASSERT_NE(PollView::Held(), nullptr);
    }
    Cdialog *OpenPoll()
    {
        system->SetView(SystemViewEntry(PollViewIndex));
        return Form();
    }
    static TPollScreen &Screen() { return *PollView::Held(); }
};

struct TPollLayoutCase {
    const char *name;
    TPollQuestion question;
    int labelY;
    std::vector<int> fieldYs;   // check boxes, else edit fields
};

TEST_F(PollScreensTest, QuestionPagesAreLaidOutByTheirRows)
{
    // In each case the first field lies 44 below the label. Radios then follow 22 apart (68, 90,
    // up to 156) and the two fields of a point 44 apart (90, 134).
    const std::vector<TPollLayoutCase> cases = {
        {"five radios", Question(PollKindMultipleChoice, u"Pick one", {u"a", u"b", u"c", u"d", u"e"}), 24,
         {68, 90, 112, 134, 156}},
        {"number", Question(PollKindNumber, u"How many?"), 46, {90}},
        {"point", Question(PollKindPoint, u"Where?"), 46, {90, 134}},
    };
    for (const TPollLayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        Hold({c.question});
        ASSERT_TRUE(PollView::BuildForm(Screen()));
        const TDialogPage &page = Screen().pages[1];
        ASSERT_EQ(page.labelCount, 1u);
        EXPECT_EQ(page.labels[0].y, c.labelY);
        std::vector<int> ys;
        for (std::uint32_t i = 0; i < page.checkCount; ++i)
            ys.push_back(page.checks[i].y);
        for (std::uint32_t i = 0; i < page.editCount; ++i)
            ys.push_back(page.edits[i].y);
        EXPECT_EQ(ys, c.fieldYs);
    }
}

TEST_F(PollScreensTest, AMultiLineLabelIsNotCoveredByTheNextItem)
{
    for (int paragraphs : {2, 3, 5}) {
        SCOPED_TRACE(paragraphs);
        std::u16string text = u"First";
        for (int i = 1; i < paragraphs; ++i)
            text += u"\nMore";
        Hold({Question(PollKindMultipleChoice, text, {u"yes", u"no", u"maybe"})});
        ASSERT_TRUE(PollView::BuildForm(Screen()));
        const TDialogPage &page = Screen().pages[1];
        const TDialogLabel &label = page.labels[0];
        // A line count of 0 stands for a single line. With three paragraphs the first check box
        // must lie at least three row steps below the label's top.
        const int lines = label.lines ? int(label.lines) : 1;
        EXPECT_GE(page.checks[0].y, label.y + PollRowStep * lines);
    }
}

TEST_F(PollScreensTest, AnAnswerSurvivesLeavingAndReopening)
{
    Hold({Question(PollKindText, u"Your name?"), Question(PollKindYesNo, u"Done?", {u"Yes", u"No"})});
    Cdialog *form = OpenPoll();
    ASSERT_NE(form, nullptr);
    form->GoToPage(1);
    Field(kDialogEdit, 0);
    Type(u"Ada");
    form->GoToPage(2);
    // Field 1 is the second choice, whose bit is 1 << 1, so both the stored number and the check
    // bits below are 2.
    Field(kDialogCheck, 1);
    Form()->ChooseOrToggle();
    system->SetView(nullptr);
    EXPECT_EQ(Form(), nullptr);
    // Text answers and number answers are kept in separate lists, so each list has one entry
    // although the poll has two questions.
    ASSERT_EQ(Screen().form.Runtime().texts.size(), 1u);
    EXPECT_EQ(Screen().form.Runtime().texts[0], u"Ada");
    EXPECT_EQ(Screen().form.Runtime().numbers, std::vector<std::uint32_t>{2u});

    form = OpenPoll();
    ASSERT_NE(form, nullptr);
    // The poll reopens on the page it was left on, not on the instructions.
    EXPECT_EQ(form->PageIndex(), 2);
    EXPECT_EQ(form->state->checkBits, 2u);
    form->GoToPage(1);
    EXPECT_EQ(FieldText(0), u"Ada");
    // The saved state keeps the answers for the next start.
    ASSERT_NE(system->pollAnswers.bytes, nullptr);
    const auto saved = ReadPollAnswers({system->pollAnswers.bytes, system->pollAnswers.size});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->texts, std::vector<std::u16string>{u"Ada"});
}

TEST_F(PollScreensTest, SendOnceHidesSendOnlyAfterTheLinkTookTheAnswers)
{
    Hold({Question(PollKindNumber, u"2 + 2?")}, true);
    Cdialog *form = OpenPoll();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(KeyLabel(4), u"");   // not on the instructions page
    PressKey(4);
    EXPECT_EQ(refusals, 1);
    form->GoToPage(1);
    EXPECT_EQ(KeyLabel(4), u"Send");

    // While the link refuses the answers, the sent flag stays clear and Send stays on its key, so
    // the user can try again.
    linkTakes = false;
    PressKey(4);
    EXPECT_FALSE(Screen().form.Flags() & PollFlagSent);
    EXPECT_EQ(KeyLabel(4), u"Send");

    linkTakes = true;
    PressKey(4);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Screen().form.Flags() & PollFlagSent);
    // The flag must also be in the record the system keeps, not only in the open form.
    EXPECT_TRUE(system->poll.bytes[PollFlagsAt] & PollFlagSent);
    EXPECT_EQ(KeyLabel(4), u"");
    refusals = 0;
    PressKey(4);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(PollScreensTest, APageThatCannotGoBackRefusesThePreviousPageKey)
{
    Hold({Question(PollKindNumber, u"Locked?", {}, false)});
    Cdialog *form = OpenPoll();
    ASSERT_NE(form, nullptr);
    form->GoToPage(1);
    ASSERT_EQ(form->PageIndex(), 1);
    PressKey(2);
    EXPECT_EQ(form->PageIndex(), 1);
    EXPECT_EQ(refusals, 1);
    // The flag that locks question 1 sits on page 0, the page the key would have returned to.
    EXPECT_TRUE(Screen().pages[0].flags & dialog_page::kNoPrevious);
}

TEST_F(PollScreensTest, ARecordOfIdZeroLeavesNoPollAndTheViewWithoutOneGoesHome)
{
    Hold({Question(PollKindNumber, u"x?")});
    const std::uint8_t zero[4] = {};
    // Four zero bytes are enough to be read as id zero, which drops both the held poll and the
    // system's stored record.
    PollView::StoreReceived(zero);
    EXPECT_EQ(PollView::Held(), nullptr);
    EXPECT_EQ(system->poll.bytes, nullptr);
    OpenPoll();
    EXPECT_EQ(Form(), nullptr);
    EXPECT_NE(GetCurrentView(), SystemViewEntry(PollViewIndex));
}

TEST_F(PollScreensTest, ImmediatePopupOpensTheView)
{
    // Receiving the poll opens the view by itself, so OpenPoll is not called here.
    Hold({Question(PollKindNumber, u"Now?")}, false, true);
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(GetCurrentView(), SystemViewEntry(PollViewIndex));
}

TEST_F(PollScreensTest, PagesOfBothLayoutsPng)
{
    Hold({Question(PollKindMultipleChoice, u"Which planet is largest?",
                   {u"Mercury", u"Venus", u"Earth", u"Jupiter", u"Mars"}),
          Question(PollKindNumber, u"How many moons has Mars?")});
    Cdialog *form = OpenPoll();
    ASSERT_NE(form, nullptr);
    form->GoToPage(1);
    SavePng("poll_radio_page.png");
    form->GoToPage(2);
    SavePng("poll_number_page.png");
}

} // namespace
