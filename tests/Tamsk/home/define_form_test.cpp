// The Define form: a name and a body become a user function whose checked
// variables are its arguments.
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/variables/define_form.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/views_keys/views.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/settings_form_fixture.h"

namespace {

// Drives the form through the field helpers of SettingsFormTest, then looks at system->userVars to
// see what closing it stored. The form reports problems through a scheduled message, so a test
// that expects one has to call RunDeferred before it can read the text.
class DefineForm : public SettingsFormTest {
protected:
    // The focus goes to the Home list after the base set-up has created it; the assertion stops
    // the test before a null window could be focused.
    void SetUp() override
    {
        SettingsFormTest::SetUp();
        ASSERT_NE(system->homeListWindow, nullptr);
        g_desktop->SetFocus(system->homeListWindow);
    }
    // Name and body typed into their fields.
    void Fill(const char16_t *name, const char16_t *body)
    {
        // SetCurrentText writes to whichever field is current, so each text needs its Field call
        // first. Any message the name schedules runs before the body is entered, instead of
        // staying pending into the next step.
        Field(kDialogEdit, 0);
        Form()->SetCurrentText(name);
        RunDeferred();
        Field(kDialogEdit, 1);
        Form()->SetCurrentText(body);
    }
    // The system's event loop runs the message the form scheduled.
    void RunDeferred()
    {
        // The pointer is cleared before the call, so an action that schedules another one does not
        // have its successor wiped out afterwards.
        if (auto action = system->deferredAction) {
            system->deferredAction = nullptr;
            action(system->deferredArgument);
        }
    }
    // Gives nullptr for an unknown name, which lets a test check that nothing was stored. Index 0
    // is a valid hit, hence the test for i >= 0.
    TVexaObj *UserVar(const char16_t *name)
    {
        const int i = system->FindUserVar(name);
        return i >= 0 ? system->userVars[i].value : nullptr;
    }
    // Parameter texts are numbered from 1 up to and including the count. Each name is followed by
    // a space, so A and X give "A X ".
    std::u16string Parameters(const TVexaObj *f)
    {
        std::u16string out;
        for (int i = 1; i <= UserFunctionParamCount(f); ++i)
            out += std::u16string(UserFunctionText(f, i)) + u" ";
        return out;
    }
};

TEST_F(DefineForm, TheSpecialCharacterKeyOpensItOverTheHomeHistory)
{
    // The key travels through the real event queue, which is drained until empty so that events
    // posted along the way are handled too.
    queue.Post(nullptr, kEventKey, kKeyDefine);
    while (queue.Count() > 0)
        queue.DispatchPending(SystemKeyDispatcher);
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(Form()->page->editCount, 2u);
    EXPECT_EQ(FieldText(0), u"");
    EXPECT_EQ(Form()->state->visible[kVisibleChecks], 0u);
}

TEST_F(DefineForm, TheBodysVariablesBecomeCheckedBoxes)
{
    ASSERT_NE(OpenDefineForm(), nullptr);
    Fill(u"f", u"A*X^2+B");
    ASSERT_EQ(DefineVariableCount(), 3);
    // Three variables give three low bits: binary 111 is 7, both for the boxes shown and for the
    // boxes checked.
    EXPECT_EQ(Form()->state->checkBits, 7u);
    EXPECT_EQ(Form()->state->visible[kVisibleChecks], 7u);
    SavePng("define_form.png");
    // Unchecking B leaves it a free variable of the body.
    std::uint32_t unchecked = 0;
    // B's box is looked up by name, so the test does not depend on the order in which the form
    // lists the variables.
    for (int i = 0; i < 3; ++i)
        if (std::u16string(DefineVariableName(i)) == u"B")
            unchecked = std::uint32_t(i);
    Field(kDialogCheck, unchecked);
    Form()->SetCheck(0);
    Form()->Close(true);
    EXPECT_EQ(Form(), nullptr);
    const TVexaObj *f = UserVar(u"f");
    ASSERT_TRUE(IsObjectOfType(f, ObjUserFunction));
    EXPECT_EQ(UserFunctionParamCount(f), 2);
    EXPECT_EQ(Parameters(f).find(u"B"), std::u16string::npos);
}

TEST_F(DefineForm, AnExistingFunctionsNameLoadsItsBodyWithEveryVariableChecked)
{
    ASSERT_NE(OpenDefineForm(), nullptr);
    Fill(u"g", u"P+Q*R");
    // Function g is stored with one of its three variables unchecked. Loading it again must still
    // give 7, so the boxes come from the variables in the body and not from the stored parameter
    // list.
    Field(kDialogCheck, 1);
    Form()->SetCheck(0);
    Form()->Close(true);
    ASSERT_TRUE(IsObjectOfType(UserVar(u"g"), ObjUserFunction));

    ASSERT_NE(OpenDefineForm(), nullptr);
    Field(kDialogEdit, 0);
    Form()->SetCurrentText(u"g");
    EXPECT_EQ(system->deferredAction, nullptr) << "no message";
    EXPECT_EQ(FieldText(1), u"P+Q*R");
    EXPECT_EQ(DefineVariableCount(), 3);
    EXPECT_EQ(Form()->state->checkBits, 7u);
}

TEST_F(DefineForm, NamesAreCheckedAgainstTheLanguage)
{
    ASSERT_NE(OpenDefineForm(), nullptr);
    TVexaObj *seven = NewRealFromInt(7, true);
    system->StoreUserVar(u"seven", seven);
    // Verdict 0 accepts a name and 1 refuses it. A name held by a variable that is no function
    // gives 3 plus that variable's index, so index 2 would give 5.
    const struct {
        const char16_t *name;
        int verdict;
    } cases[] = {
        {u"", 1}, {u"1x", 1}, {u"a b", 1}, {u"SIN", 1}, {u"seven", 3 + system->FindUserVar(u"seven")},
        {u"brandnew", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckFunctionName(c.name), c.verdict) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));

    // A bad name keeps the form open with "Invalid input" on the Name field.
    Fill(u"2bad", u"X+1");
    Form()->Close(true);
    ASSERT_NE(Form(), nullptr);
    RunDeferred();
    EXPECT_EQ(CloseMessage(), u"Invalid input");
    EXPECT_EQ(Form()->state->currentKind, std::uint32_t(kDialogEdit));
    EXPECT_EQ(Form()->state->currentIndex, 0u);

    // A body that does not parse keeps it open too.
    Fill(u"h", u"1+*");
    Form()->Close(true);
    ASSERT_NE(Form(), nullptr);
    RunDeferred();
    EXPECT_EQ(CloseMessage(), u"Invalid input");
    EXPECT_EQ(UserVar(u"h"), nullptr);
}

TEST_F(DefineForm, FourteenNamesUseTheTwelveBoxes)
{
    ASSERT_NE(OpenDefineForm(), nullptr);
    Fill(u"many", u"A+B+C+D+E+F+G+H+I+J+K+L+M+N");
    // All fourteen names are counted and can be read up to index 13, but only twelve have a box:
    // 0xFFF is twelve set bits. The stored function therefore takes twelve parameters.
    EXPECT_EQ(DefineVariableCount(), 14);
    EXPECT_EQ(Form()->state->visible[kVisibleChecks], 0xFFFu);
    EXPECT_EQ(Form()->state->checkBits, 0xFFFu);
    EXPECT_EQ(std::u16string(DefineVariableName(13)), u"N");
    SavePng("define_form_full.png");
    Form()->Close(true);
    const TVexaObj *f = UserVar(u"many");
    ASSERT_TRUE(IsObjectOfType(f, ObjUserFunction));
    EXPECT_EQ(UserFunctionParamCount(f), 12);
}

TEST_F(DefineForm, EscStoresNothing)
{
    ASSERT_NE(OpenDefineForm(), nullptr);
    Fill(u"k", u"X+1");
    // Close(false) is the cancelling way out; the same name and body with Close(true) would go
    // through the checks and be stored.
    Form()->Close(false);
    EXPECT_EQ(UserVar(u"k"), nullptr);
}

} // namespace
