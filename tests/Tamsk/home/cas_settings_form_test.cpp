// The CAS Settings form over the calculator's CAS context.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/settings/cas_settings_form.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/views_keys/views.h"
#include "tests/Tamsk/home/settings_form_fixture.h"

namespace {

class CasSettingsForm : public SettingsFormTest {
protected:
    void SetUp() override
    {
        SettingsFormTest::SetUp();
        // Set before the view opens, so the form loads its fields from the defaults whatever an
        // earlier test left in the CAS context.
        SetCasSettings(TCasSettings{});
        // The view switch closes Home and opens the form.
        ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewCasSettings)));
        ASSERT_NE(Form(), nullptr);
        EXPECT_EQ(system->homeListWindow, nullptr);
    }
    void TearDown() override
    {
        SetCasSettings(TCasSettings{});
        SettingsFormTest::TearDown();
    }
    void SecondPage()
    {
        Form()->NextPage();
        // Guards the edit indexes 0 to 5 used by the tests. A failure here leaves only this
        // helper; the calling test still runs on.
        ASSERT_EQ(Form()->page->editCount, 6u);
    }
};

// A new calculator's CAS context, before anything set it: the settings'
// defaults, which the form's Reset also gives.
class NewCasContext : public SettingsFormTest {};

// Runs on the plain settings fixture because the setup of CasSettingsForm assigns the defaults
// itself, which would hide a context that starts out wrong.
TEST_F(NewCasContext, HasTheSettingsDefaults)
{
    const TCasSettings got = GetCasSettings(), want;
    EXPECT_EQ(got.evalLevel, want.evalLevel);
    EXPECT_EQ(got.progEvalLevel, want.progEvalLevel);
    EXPECT_EQ(got.digits, want.digits);
    EXPECT_EQ(got.epsilon, want.epsilon);
    EXPECT_EQ(got.probaEpsilon, want.probaEpsilon);
    EXPECT_EQ(got.withSqrt, want.withSqrt);
    EXPECT_EQ(got.approximate, want.approximate);
}

TEST_F(CasSettingsForm, IntegerFieldsRefuseValuesOutsideTheirRangeAndKeepTheIntegerPart)
{
    SecondPage();
    Field(kDialogEdit, 0);
    Type(u"0");
    EXPECT_EQ(CloseMessage(), u"Value is outside range");
    EXPECT_EQ(GetCasSettings().evalLevel, 5);
    // The fraction is cut off, not rounded: 5.7 gives 5. As 5 was also the old value, the 42.9
    // below is what proves that the integer part is really stored.
    Type(u"5.7");
    EXPECT_EQ(CloseMessage(), u"<none>");
    EXPECT_EQ(GetCasSettings().evalLevel, 5);
    EXPECT_EQ(FieldText(0), u"5");
    Field(kDialogEdit, 0);
    Type(u"42.9");
    EXPECT_EQ(GetCasSettings().evalLevel, 42);
    EXPECT_EQ(FieldText(0), u"42");
}

TEST_F(CasSettingsForm, RealFieldsKeepTheirValueWithinTheRange)
{
    SecondPage();
    // The rows share one CAS context and run in order, so the last accepted value of a field
    // stays: epsilon takes 0.01 and then 0, which is what the checks after the loop expect.
    const struct {
        int field;
        const char16_t *typed;
        bool accepted;
    } cases[] = {
        {3, u"0.5", false}, {3, u"0.01", true}, {3, u"0", true}, {4, u"0.001", false}, {4, u"0.0001", true},
        {5, u"9", false},   {5, u"100", true},  {2, u"0", true}, {1, u"101", false},
    };
    for (const auto &c : cases) {
        const TCasSettings before = GetCasSettings();
        Field(kDialogEdit, std::uint32_t(c.field));
        Type(c.typed);
        // The message must appear exactly when the value is refused. CloseMessage is called once
        // per row, for an accepted value too, where it finds no box.
        EXPECT_EQ(CloseMessage() == u"Value is outside range", !c.accepted) << c.field;
        if (!c.accepted) {
            EXPECT_EQ(GetCasSettings().epsilon, before.epsilon);
        }
    }
    EXPECT_DOUBLE_EQ(GetCasSettings().epsilon, 0.0);
    EXPECT_DOUBLE_EQ(GetCasSettings().probaEpsilon, 0.0001);
    EXPECT_EQ(GetCasSettings().newtonIterations, 100);
    EXPECT_EQ(GetCasSettings().recursionLimit, 0);
    EXPECT_EQ(GetCasSettings().progEvalLevel, 1);
}

TEST_F(CasSettingsForm, DegreesAlsoSwitchesTheCalculator)
{
    ASSERT_EQ(system->settings.angle, 0u);
    Field(kDialogChoose, 0);
    Form()->SetChoice(1);
    // The two stores use opposite senses: choice 1 sets the calculator's angle to 1 and clears the
    // CAS context's radians.
    EXPECT_EQ(system->settings.angle, 1u);
    EXPECT_FALSE(GetCasSettings().radians);
    EXPECT_EQ(ChoiceText(0), u"Degrees");
    Form()->SetChoice(0);
    EXPECT_EQ(system->settings.angle, 0u);
    EXPECT_TRUE(GetCasSettings().radians);
}

TEST_F(CasSettingsForm, SettingsChangedOutsideTheFormShowWhenItLoads)
{
    TCasSettings s = GetCasSettings();
    s.digits = 7;
    s.integerBase = 16;
    SetCasSettings(s);
    // SetCasSettings changes only the context; the form's texts are checked after its pages have
    // been initialised again.
    Form()->InitAllPages(kDialogInit);
    EXPECT_EQ(ChoiceText(2), u"7");
    EXPECT_EQ(ChoiceText(3), u"Hex");
    s.integerBase = 8;
    SetCasSettings(s);
    Form()->InitAllPages(kDialogInit);
    EXPECT_EQ(ChoiceText(3), u"Octal");
}

TEST_F(CasSettingsForm, CheckBoxesFollowTheSwitchesTheWayTheirLabelsSay)
{
    // Exact and Principal are the negations of approximate mode and of all
    // trigonometric solutions.
    EXPECT_EQ(Form()->state->checkBits, 0b0101011u);
    Field(kDialogCheck, 1);
    Form()->SetCheck(0);
    EXPECT_TRUE(GetCasSettings().approximate);
    Field(kDialogCheck, 5);
    Form()->SetCheck(0);
    EXPECT_TRUE(GetCasSettings().allTrigSolutions);
    Field(kDialogCheck, 6);
    Form()->SetCheck(1);
    EXPECT_TRUE(GetCasSettings().increasingPowers);
    Field(kDialogChoose, 2);
    // The choice index counts from 0 and the digits from 1, so choice 6 means 7 digits.
    Form()->SetChoice(6);
    EXPECT_EQ(GetCasSettings().digits, 7);
    Field(kDialogChoose, 4);
    Form()->SetChoice(2);
    // This choice is kept in the calculator's home flags, not in the CAS context, so the reset
    // below has to restore both places.
    EXPECT_EQ((system->settings.homeFlags & HomeFlagCasSimplifyMask) >> HomeFlagCasSimplifyShift, 2u);
    SavePng("cas_settings_page1.png");

    Key(55);   // shifted Esc: the page's defaults
    const TCasSettings s = GetCasSettings();
    EXPECT_FALSE(s.approximate);
    EXPECT_FALSE(s.allTrigSolutions);
    EXPECT_FALSE(s.increasingPowers);
    EXPECT_EQ(s.digits, 12);
    EXPECT_EQ(system->settings.homeFlags & HomeFlagCasSimplifyMask,
              DefaultCalcSettings().homeFlags & HomeFlagCasSimplifyMask);
    EXPECT_EQ(Form()->state->checkBits, 0b0101011u);
}

TEST_F(CasSettingsForm, TheSecondPageShowsIntegersWithoutDecimals)
{
    SecondPage();
    // Fields 0, 2 and 5 hold the evaluation level, the recursion limit and the Newton iterations.
    // Nothing has been typed, so the texts are the defaults as the form formats them, 5 and not
    // 5.0.
    EXPECT_EQ(FieldText(0), u"5");
    EXPECT_EQ(FieldText(2), u"100");
    EXPECT_EQ(FieldText(5), u"60");
    SavePng("cas_settings_page2.png");
}

} // namespace
