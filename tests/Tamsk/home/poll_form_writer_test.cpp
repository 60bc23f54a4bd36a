/*
 * Checks that poll content turns into the right record bytes, and that content a record cannot
 * hold is refused with a result code. Q() and Poll() build the content and Written() runs the
 * writer on it; the bytes are compared with fixture files, or the form is read back through its
 * accessors. A written form has one page with the instructions label, then one page per question,
 * whose item 0 is the question text and item 1 the answer item. Tests lean on that numbering when
 * they ask for ItemAt(1, 1).
 */
#include "Tamsk/home/messages/poll_form_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/utf16_text.h"

namespace {

std::vector<std::uint8_t> Fixture(const std::string &name)
{
    // Binary mode keeps bytes that look like line ends unchanged. A missing file gives an empty
    // vector, which callers must rule out before comparing. The macro has to be a string literal,
    // since it is joined to "/" by adjacency.
    std::ifstream in(std::string(LINKDESK_TEST_DATA_DIR "/") + name + ".vexapoll", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TPollQuestion Q(TPollQuestionKind kind, std::u16string text, std::vector<std::u16string> choices = {},
                bool back = false, std::uint8_t wording = 0)
{
    return {kind, std::move(text), std::move(choices), back, wording};
}

TPollContent Poll(std::uint32_t id, std::u16string title, std::u16string instructions,
                  std::vector<TPollQuestion> questions, bool popup = false, bool once = false)
{
    // The order here is that of the fields of TPollContent, where popup and once stand right after
    // the title, while the parameters have them last with defaults.
    return {id, std::move(title), popup, once, std::move(instructions), std::move(questions)};
}

std::vector<std::uint8_t> Written(const TPollContent &content)
{
    // Starting from an error value shows that the writer stores PollWritten itself instead of
    // leaving result alone.
    TPollWriteResult result = PollBadId;
    std::optional<PollForm> form = WritePollForm(content, &result);
    EXPECT_EQ(result, PollWritten);
    if (!form)
        return {};
    return {form->Bytes().begin(), form->Bytes().end()};
}

std::vector<std::u16string> Digits(int n)
{
    std::vector<std::u16string> out;
    // Past ten the strings continue with the characters after '9', so Digits(32) ends at 'O' and
    // the choices stay different from each other.
    for (int i = 0; i < n; ++i)
        out.push_back(std::u16string(1, static_cast<char16_t>(u'0' + i)));
    return out;
}

} // namespace

// The same polls as data/make_poll_fixtures.py, which writes them with
// Python's struct module from the layout alone.
TEST(PollFormWriter, EqualsTheIndependentWriterForEveryKind)
{
    struct Case {
        const char *fixture;
        TPollContent content;
    };
    // choose6 and choose7 stand on both sides of the change from radio to choose list, and title31
    // fills the title field. The last poll has ten questions, the most that is accepted, and
    // 0xFFFFFFFE, the largest even 32-bit id.
    const Case cases[] = {
        {"point", Poll(0x1000, u"Where", u"Answer below.", {Q(PollKindPoint, u"Give a point")})},
        {"multiple_choice", Poll(0x2468ACE0, u"Quiz 1", u"Pick one.\nThen send.",
                                 {Q(PollKindMultipleChoice, u"Best one?", {u"A", u"B", u"C"}, true)}, true)},
        {"number", Poll(2, u"N", u"", {Q(PollKindNumber, u"2+2=?")}, false, true)},
        {"expression", Poll(4, u"Expr", u"Write it.", {Q(PollKindExpression, u"Derivative of x\u00b2", {}, true)})},
        {"text", Poll(6, u"Words", u"One line\n\nthree paragraphs", {Q(PollKindText, u"Your name")})},
        {"yes_no", Poll(8, u"Y/N", u"Say.", {Q(PollKindYesNo, u"Agree?", {u"Yes", u"No"})})},
        {"true_false", Poll(10, u"T/F", u"Say.", {Q(PollKindTrueFalse, u"1<2", {u"True", u"False"})})},
        {"likert3", Poll(12, u"L3", u"Rate.", {Q(PollKindLikertScale3, u"Pace", {u"Slow", u"Fine", u"Fast"}, false, 1)})},
        {"likert5", Poll(14, u"L5", u"Rate.",
                         {Q(PollKindLikertScale5, u"Mood", {u"1", u"2", u"3", u"4", u"5"}, true, 2)})},
        {"selection", Poll(16, u"Sel", u"All that apply.", {Q(PollKindSelection, u"Primes", {u"2", u"3", u"4", u"5"})})},
        {"choose6", Poll(18, u"C6", u"Choose.", {Q(PollKindChoose, u"Month", {u"J", u"F", u"M", u"A", u"Y", u"U"})})},
        {"choose7", Poll(20, u"C7", u"Choose.",
                         {Q(PollKindChoose, u"Day", {u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"})})},
        {"title31", Poll(22, std::u16string(30, u'T') + u"\u00e9", u"x", {Q(PollKindNumber, u"q")})},
        {"unicode", Poll(24, u"\U0001d465 \u00e9t\u00e9", u"\u03c0 \u2248 3.14",
                         {Q(PollKindMultipleChoice, u"\U0001d465 = ?", {u"\u221a2", u"\U0001d70b"})})},
        {"many", Poll(0xFFFFFFFE, u"Every kind", u"Ten pages\nof questions.",
                      {Q(PollKindMultipleChoice, u"q1", {u"a", u"b"}), Q(PollKindNumber, u"q2", {}, true),
                       Q(PollKindPoint, u"q3", {}, true), Q(PollKindExpression, u"q4"),
                       Q(PollKindText, u"q5", {}, true), Q(PollKindYesNo, u"q6", {u"Y", u"N"}, true),
                       Q(PollKindSelection, u"q7", {u"x", u"y", u"z"}), Q(PollKindChoose, u"q8", Digits(9), true),
                       Q(PollKindLikertScale5, u"q9", {u"1", u"2", u"3", u"4", u"5"}, true, 3),
                       Q(PollKindLikertScale3, u"q10", {u"-", u"0", u"+"})},
                      true, true)},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> expected = Fixture(c.fixture);
        // An absent fixture reads as empty; stopping here reports that instead of a difference in
        // bytes.
        ASSERT_FALSE(expected.empty()) << c.fixture << ": run data/make_poll_fixtures.py";
        std::vector<std::uint8_t> written = Written(c.content);
        EXPECT_EQ(written, expected) << c.fixture;
        EXPECT_TRUE(PollForm::CheckRecord(written)) << c.fixture;
    }
}

TEST(PollFormWriter, OnePointQuestionHasTwoPagesThreeItemsAndTwoTexts)
{
    TPollWriteResult result;
    std::optional<PollForm> form = WritePollForm(Poll(0x1000, u"Where", u"Answer below.",
                                                      {Q(PollKindPoint, u"Give a point")}), &result);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->PageCount(), 2);
    EXPECT_EQ(form->PageItemCount(0) + form->PageItemCount(1), 3);
    EXPECT_EQ(form->NumberCount(), 0);
    EXPECT_EQ(form->TextCount(), 2);
    std::vector<std::uint8_t> block = form->AnswersBlock(0x1001);
    // First word, n = 0, m = 2 and one NUL for each unanswered text: 4 + 4 + 4 + 2 + 2 = 16 bytes.
    const std::vector<std::uint8_t> unanswered = {0x01, 0x10, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(block, unanswered);
}

TEST(PollFormWriter, KindChoosesTheAnswerItem)
{
    struct Case {
        TPollQuestionKind kind;
        int choices;
        std::uint8_t wording;
        TPollItemType type;
        std::uint16_t a, b;
        std::uint8_t parameter;
    };
    // For radio, check and list items a is the number of choices. The parameter is the wording for
    // the Likert scales and the choice count for Selection and Choose. Choose turns from radio to
    // list between 6 and 7 choices, and 255 is the most that a one-byte parameter holds.
    const Case cases[] = {
        {PollKindMultipleChoice, 4, 0, PollRadio, 4, 0, 0},
        {PollKindNumber, 0, 0, PollEdit, 1, 0, 0},
        {PollKindPoint, 0, 0, PollEditPair, 1, 1, 0},
        {PollKindExpression, 0, 0, PollEdit, 16809, 0, 0},
        {PollKindText, 0, 0, PollEdit, 3, 0, 0},
        {PollKindYesNo, 2, 0, PollRadio, 2, 0, 0},
        {PollKindTrueFalse, 2, 0, PollRadio, 2, 0, 0},
        {PollKindLikertScale3, 3, 5, PollRadio, 3, 0, 5},
        {PollKindLikertScale5, 5, 7, PollRadio, 5, 0, 7},
        {PollKindSelection, 31, 0, PollCheck, 31, 0, 31},
        {PollKindChoose, 6, 0, PollRadio, 6, 0, 6},
        {PollKindChoose, 7, 0, PollChooseList, 7, 0, 7},
        {PollKindChoose, 255, 0, PollChooseList, 255, 0, 255},
    };
    for (const Case &c : cases) {
        std::vector<std::u16string> choices(static_cast<std::size_t>(c.choices), u"c");
        std::optional<PollForm> form =
            WritePollForm(Poll(2, u"t", u"i", {Q(c.kind, u"q", choices, false, c.wording)}), nullptr);
        ASSERT_TRUE(form) << int(c.kind);
        std::optional<TPollItem> item = form->ItemAt(1, 1);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->type, c.type) << int(c.kind) << " with " << c.choices;
        EXPECT_EQ(item->a, c.a) << int(c.kind);
        EXPECT_EQ(item->b, c.b) << int(c.kind);
        EXPECT_EQ(item->kind, c.kind);
        EXPECT_EQ(item->kindParameter, c.parameter) << int(c.kind);
        // The question text is an item of its own, so the answer item carries no labels and its
        // first string is choice 0.
        EXPECT_EQ(item->word & (PollItemHasLabel | PollItemHasSecondLabel), 0);
        EXPECT_TRUE(PollForm::CheckRecord(form->Bytes())) << int(c.kind);
        if (c.choices > 0) {
            EXPECT_EQ(form->ItemChoice(1, 1, c.choices - 1), u"c");
        }
    }
}

TEST(PollFormWriter, PagesItemsAndTextsReadBack)
{
    std::optional<PollForm> form =
        WritePollForm(Poll(40, u"Title", u"Read\nthis", {Q(PollKindYesNo, u"Sure?", {u"Yes", u"No"}, true),
                                                        Q(PollKindText, u"Why?")}, true, false),
                      nullptr);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Id(), 40u);
    EXPECT_EQ(form->Title(), u"Title");
    EXPECT_EQ(form->Flags(), PollFlagImmediatePopup);
    EXPECT_EQ(form->PageFlags(0), 0);
    // The back argument of the first question becomes the flag of page 1; page 0 is the
    // instructions, so question i, counted from 0, is on page i + 1.
    EXPECT_EQ(form->PageFlags(1), PollPageCanGoBack);
    EXPECT_EQ(form->PageFlags(2), 0);
    EXPECT_EQ(form->ItemText(0, 0), u"Read\nthis");
    // The whole word equals the hint, because PollLabel adds no bits of its own and no label flag
    // is set.
    EXPECT_EQ(form->ItemAt(0, 0)->word, 2) << "a label of two paragraphs";
    EXPECT_EQ(form->ItemText(1, 0), u"Sure?");
    EXPECT_EQ(form->ItemChoice(1, 1, 0), u"Yes");
    EXPECT_EQ(form->ItemChoice(1, 1, 1), u"No");
    EXPECT_FALSE(form->ItemChoice(1, 1, 2));
    EXPECT_EQ(form->ItemText(2, 0), u"Why?");
    EXPECT_EQ(form->NumberCount(), 1);
    EXPECT_EQ(form->TextCount(), 1);
}

TEST(PollFormWriter, LineHintCountsParagraphsUpToFifteen)
{
    struct Case {
        std::u16string text;
        std::uint16_t hint;
    };
    // The hint is the number of newlines plus one, but 0 for an empty text, and it stops at 15: 14
    // newlines give exactly 15, and 40 would give 41. Sixteen would already spill into the type
    // bits above the hint.
    const Case cases[] = {{u"", 0}, {u"one", 1}, {u"a\nb", 2}, {u"a\n\nc", 3}, {std::u16string(14, u'\n'), 15},
                          {std::u16string(40, u'\n'), 15}};
    for (const Case &c : cases) {
        std::optional<PollForm> form = WritePollForm(Poll(2, u"t", c.text, {Q(PollKindNumber, c.text)}), nullptr);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->ItemAt(0, 0)->word, c.hint) << Narrow(c.text.c_str());
        EXPECT_EQ(form->ItemAt(1, 0)->word, c.hint);
    }
}

TEST(PollFormWriter, RefusesWhatTheRecordCannotHold)
{
    std::vector<TPollQuestion> eleven(11, Q(PollKindNumber, u"q"));
    struct Case {
        const char *what;
        TPollContent content;
        TPollWriteResult result;
    };
    // An id must be even and not 0, since Clone takes an odd or zero first word for a stub. Radio
    // and check items stop at 31 choices and a choose list at 255, so those rows are one over. The
    // NUL strings are built with a length, because a bare pointer would end at the first NUL and
    // hide the case.
    const Case cases[] = {
        {"id 0", Poll(0, u"t", u"i", {Q(PollKindNumber, u"q")}), PollBadId},
        {"odd id", Poll(3, u"t", u"i", {Q(PollKindNumber, u"q")}), PollBadId},
        {"32-unit title", Poll(2, std::u16string(32, u'T'), u"i", {Q(PollKindNumber, u"q")}), PollTitleTooLong},
        {"no question", Poll(2, u"t", u"i", {}), PollBadQuestionCount},
        {"11 questions", Poll(2, u"t", u"i", eleven), PollBadQuestionCount},
        {"kind 0", Poll(2, u"t", u"i", {Q(TPollQuestionKind(0), u"q")}), PollUnknownKind},
        {"kind 12", Poll(2, u"t", u"i", {Q(TPollQuestionKind(12), u"q")}), PollUnknownKind},
        {"choices on an edit", Poll(2, u"t", u"i", {Q(PollKindText, u"q", {u"x"})}), PollBadChoices},
        {"32 radio choices", Poll(2, u"t", u"i", {Q(PollKindMultipleChoice, u"q", Digits(32))}), PollBadChoices},
        {"32 check boxes", Poll(2, u"t", u"i", {Q(PollKindSelection, u"q", Digits(32))}), PollBadChoices},
        {"256 list choices",
         Poll(2, u"t", u"i", {Q(PollKindChoose, u"q", std::vector<std::u16string>(256, u"c"))}), PollBadChoices},
        {"NUL in a title", Poll(2, std::u16string(u"a\0b", 3), u"i", {Q(PollKindNumber, u"q")}), PollTextHasNul},
        {"NUL in a choice", Poll(2, u"t", u"i", {Q(PollKindYesNo, u"q", {std::u16string(u"Y\0", 2)})}),
         PollTextHasNul},
    };
    for (const Case &c : cases) {
        // Starts at the success value, so a refusal that stores no code fails the test.
        TPollWriteResult result = PollWritten;
        EXPECT_FALSE(WritePollForm(c.content, &result)) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST(PollFormWriter, ThirtyOneCharacterTitleFillsTheField)
{
    // With the NUL this makes 32 units, the 64 bytes of the field; one more character would push
    // the NUL out.
    std::u16string title(31, u'W');
    std::optional<PollForm> form = WritePollForm(Poll(2, title, u"i", {Q(PollKindNumber, u"q")}), nullptr);
    ASSERT_TRUE(form);
    std::span<const std::uint8_t> bytes = form->Bytes();
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(bytes[PollTitleAt + 2 * i], 'W') << i;
    EXPECT_EQ(bytes[PollTitleAt + 62], 0);
    EXPECT_EQ(bytes[PollTitleAt + 63], 0);
    // The page count follows the title field directly, so a title written past its end would show
    // here. The value is one instructions page plus one question page.
    EXPECT_EQ(bytes[PollPageCountAt], 2);
    EXPECT_EQ(form->Title(), title);
}

TEST(PollFormWriter, KindNames)
{
    struct Case {
        std::uint8_t kind;
        const char *name;
    };
    // Kinds run from 1 to 11 without gaps; 0, 12 and 255 show that a byte outside that range gets
    // the fallback name.
    const Case cases[] = {{1, "MultipleChoice"}, {2, "Number"}, {3, "Point"}, {4, "Expression"}, {5, "Text"},
                          {6, "YesNo"}, {7, "TrueFalse"}, {8, "LikertScale3"}, {9, "LikertScale5"},
                          {10, "Selection"}, {11, "Choose"}, {0, "Unknown"}, {12, "Unknown"}, {255, "Unknown"}};
    for (const Case &c : cases)
        EXPECT_EQ(Narrow(PollQuestionKindName(c.kind)), c.name) << int(c.kind);
}
