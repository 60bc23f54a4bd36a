// The Home Settings form over the system's settings, the clock and the
// "settings" record.
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/settings/home_settings_form.h"
#include "Tamsk/home/settings/symb_setup_form.h"
#include "Tamsk/home/settings/theme_accent.h"
#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/views_keys/views.h"
#include "tests/Tamsk/home/settings_form_fixture.h"
#include "tests/support/utf16_text.h"

namespace {

// The shifted plane is 1, so key index 4 gives 1 x 51 + 4 = 55.
constexpr int kShiftEsc = 55;

// Opens the form by a view switch before each test. The helpers act on the page and field that are
// current, so a test has to turn to the second page before it uses that page's indices.
class HomeSettingsForm : public SettingsFormTest {
protected:
    void SetUp() override
    {
        SettingsFormTest::SetUp();
        // The view switch closes Home and opens the form.
        ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewHomeSettings)));
        ASSERT_NE(Form(), nullptr);
        EXPECT_EQ(system->homeListWindow, nullptr);
    }
    void SecondPage()
    {
        Form()->NextPage();
        // The count of edit fields tells that the page really turned. A failed ASSERT here leaves
        // only this helper, not the calling test.
        ASSERT_EQ(Form()->page->editCount, 12u);
    }
    void Choose(int index, std::uint32_t item)
    {
        // SetChoice works on the current field, so the focus has to move first. The item is a
        // position in the list, which need not equal the value stored.
        Field(kDialogChoose, std::uint32_t(index));
        Form()->SetChoice(item);
    }
    int Hour()
    {
        int hour = 0, minute = 0, second = 0;
        GetTime(hour, minute, second);
        return hour;
    }
    // Parses the file anew on each call, so a test sees what was written out and not just the
    // settings in memory.
    TSettingsRecord Record()
    {
        TSettingsRecord record{};
        EXPECT_TRUE(ParseSettingsRecord(FileBytes("settings"), &record));
        return record;
    }
};

// A negative width means signed integers. Checking the box turns 64 into -63, since a signed width
// stops at 63, and unchecking it turns -16 back into 16, after which 64 is accepted again.
TEST_F(HomeSettingsForm, TheSignedBoxKeepsTheWidthWithinSixtyThreeBits)
{
    EXPECT_TRUE(Form()->flags & 0x200);
    system->settings.bits = 64;
    // The width was changed behind the form's back, so the fields have to be loaded again.
    Form()->InitAllPages(kDialogInit);
    EXPECT_EQ(FieldText(0), u"64");
    Field(kDialogCheck, 1);
    Form()->SetCheck(1);
    EXPECT_EQ(system->settings.bits, -63);
    EXPECT_EQ(FieldText(0), u"63") << "the field shows the width without its sign";
    Field(kDialogEdit, 0);
    Type(u"16");
    EXPECT_EQ(system->settings.bits, -16);
    Field(kDialogEdit, 0);
    Type(u"64");
    EXPECT_EQ(CloseMessage(), u"Value is outside range");
    // A refused entry leaves the last good width in place.
    EXPECT_EQ(system->settings.bits, -16);
    Field(kDialogCheck, 1);
    Form()->SetCheck(0);
    EXPECT_EQ(system->settings.bits, 16);
    Field(kDialogEdit, 0);
    Type(u"64");
    EXPECT_EQ(system->settings.bits, 64);
    SavePng("home_settings_page1.png");
}

TEST_F(HomeSettingsForm, TwelveHourEntryMapsOntoTheDay)
{
    SecondPage();
    // Bit 0 of clockDisplay is clear for the twelve-hour clock and set for the 24-hour one.
    system->settings.clockDisplay &= ~1u;
    // Only 1 to 12 are valid: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 1 + 12 = 13, while
    // 0 and 13 are refused.
    const struct {
        std::uint32_t half;   // 1 AM, 2 PM
        const char16_t *typed;
        int hour;             // -1: refused
    } cases[] = {
        {1, u"13", -1}, {2, u"1", 13}, {1, u"12", 0}, {2, u"12", 12}, {1, u"0", -1}, {1, u"11", 11},
    };
    for (const auto &c : cases) {
        Choose(3, c.half);
        // Read after the half of the day is chosen, so that a refused entry is compared with the
        // hour as that choice left it.
        const int before = Hour();
        Field(kDialogEdit, 1);
        Type(c.typed);
        if (c.hour < 0) {
            EXPECT_EQ(CloseMessage(), u"Error: Invalid input");
            EXPECT_EQ(Hour(), before);
        } else {
            EXPECT_EQ(CloseMessage(), u"<none>");
            EXPECT_EQ(Hour(), c.hour);
        }
    }
    EXPECT_EQ(system->settings.clockDisplay & 1u, 0u);
    // Item 0 leaves the AM and PM halves for the 24-hour clock, where 23 is taken as typed.
    Choose(3, 0);
    EXPECT_EQ(system->settings.clockDisplay & 1u, 1u);
    Field(kDialogEdit, 1);
    Type(u"23");
    EXPECT_EQ(Hour(), 23);
    EXPECT_EQ(FieldText(1), u"23");
}

TEST_F(HomeSettingsForm, TheDateFormatDecidesWhichDateFieldsShow)
{
    SecondPage();
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    Choose(4, 1);
    // The format sits in bits 1 and 2, above the twelve-hour bit.
    EXPECT_EQ((system->settings.clockDisplay >> 1) & 3u, 1u);
    for (int e = 3; e <= 11; ++e)
        EXPECT_EQ(Form()->IsVisible(kDialogEdit, std::uint32_t(e)), e >= 6 && e <= 8) << e;
    EXPECT_EQ(Form()->page->edits[6].x, 141) << "the first field shown";
    EXPECT_EQ(FieldText(6), Latin1ToUtf16(std::to_string(day))) << "the day comes first";
    // 31 February is refused; a valid day moves the clock's date.
    Field(kDialogEdit, 7);
    // The month goes in first, so the 31 typed next is checked against February. After the message
    // is closed the day field still has the focus, and 14 replaces the refused day.
    Type(u"2");
    Field(kDialogEdit, 6);
    Type(u"31");
    EXPECT_EQ(CloseMessage(), u"Error: Invalid input");
    Type(u"14");
    GetDate(year, month, day);
    EXPECT_EQ(month, 2);
    EXPECT_EQ(day, 14);
    SavePng("home_settings_page2.png");
}

TEST_F(HomeSettingsForm, AnAppOverrideReplacesTheFieldByALabel)
{
    ASSERT_NE(system->currentApp, nullptr);
    // A non-zero angle in the app's descriptor overrides the system's, so the form has to be set
    // up again to swap the field for its label.
    system->currentApp->Descriptor().angle = 2;
    Form()->InitAllPages(kDialogInit);
    EXPECT_FALSE(Form()->IsVisible(kDialogChoose, 0));
    EXPECT_TRUE(Form()->state->visible[kVisibleLabels] & 1u);
    EXPECT_EQ(std::u16string(DialogTextOf(Form()->page->labels[0].text, Form(), 0)), u"Angle Measure: See Symbolic Setup");
    EXPECT_NE(Form()->state->currentIndex, 0u) << "the focus leaves the hidden field";
    // Only the angle is overridden, so the next choice field stays.
    EXPECT_TRUE(Form()->IsVisible(kDialogChoose, 1));
    SavePng("home_settings_override.png");
    system->currentApp->Descriptor().angle = 0;
}

TEST_F(HomeSettingsForm, LanguageNameAndThemeWriteTheSettingsRecord)
{
    Choose(4, 0);   // Deutsch
    // Item 0 is stored as language 4: the list order is not the language numbering.
    EXPECT_EQ(system->settings.language, 4u);
    EXPECT_EQ(Record().language, 4u);

    SecondPage();
    Field(kDialogEdit, 0);
    Type(u"\"ignored\"");
    // Clears away any box the typed name may have opened, so the text set directly below starts
    // from the form itself.
    CloseMessage();
    Form()->SetCurrentField(kDialogEdit, 0);
    Form()->SetCurrentText(u"A name that is longer than thirty-one characters");
    // The name is cut to its first 31 characters, both in memory and in the record.
    EXPECT_EQ(std::u16string(system->calcName), u"A name that is longer than thir");
    EXPECT_EQ(std::u16string(Record().calcName), u"A name that is longer than thir");

    Choose(1, 1);   // Dark
    EXPECT_TRUE(Record().dark);
    EXPECT_EQ(system->settings.themeColours[0], DarkThemeColours()[0]);
    Choose(2, 2);   // shade 2
    EXPECT_EQ(Record().accent, 2u);
    // The expected colours are built apart from the form: the dark palette first, then accent 2
    // laid over it. The other order would lose the accent.
    std::uint16_t want[12];
    std::copy_n(DarkThemeColours(), 12, want);
    ApplyThemeAccentTo(want, 2, true);
    EXPECT_TRUE(std::equal(want, want + 12, system->settings.themeColours));

    // The saved theme and accent come back at the next start.
    CloseMessage();
    // Starting again has to rebuild the same twelve colours from the stored record.
    system->Start(false);
    EXPECT_TRUE(std::equal(want, want + 12, system->settings.themeColours));
}

TEST_F(HomeSettingsForm, ShiftEscBringsThemeAndAccentBackToDefaults)
{
    SecondPage();
    // Both settings are moved off their defaults first, or the reset would pass without doing
    // anything.
    Choose(1, 1);
    Choose(2, 2);
    Key(kShiftEsc);   // page 2 back to defaults: light theme, accent 4
    EXPECT_FALSE(Record().dark);
    EXPECT_EQ(Record().accent, 4u);
}

TEST_F(HomeSettingsForm, FontSizeAndDisplayFlags)
{
    SecondPage();
    Choose(0, 0);
    // Item 0 stands for font size 2, so the stored value is not the list position.
    EXPECT_EQ(system->settings.fontSize, 2u);
    Field(kDialogCheck, 0);
    Form()->SetCheck(0);
    EXPECT_FALSE(system->settings.homeFlags & HomeFlagTextbook);
    Field(kDialogCheck, 2);
    Form()->SetCheck(0);
    EXPECT_FALSE(system->settings.homeFlags & HomeFlagDescriptiveMenus);
    Field(kDialogCheck, 1);
    Form()->SetCheck(0);
    EXPECT_FALSE(system->settings.homeFlags & HomeFlagTitleTime);
}

// Has no set-up of its own, so the test closes Home and opens the form itself.
class SymbSetupForm : public SettingsFormTest {};

TEST_F(SymbSetupForm, ChoicesBecomeTheAppsOverrides)
{
    ASSERT_NE(system->currentApp, nullptr);
    HomeScreen::CloseHomeView();
    ASSERT_NE(OpenSymbSetup(), nullptr);
    EXPECT_FALSE(Form()->IsVisible(kDialogChoose, 2)) << "no digits while the format is System";
    Field(kDialogChoose, 0);
    Form()->SetChoice(2);
    EXPECT_EQ(system->currentApp->Descriptor().angle, 2);
    // The override is stored one above the mode it selects: 2 in the descriptor gives angle mode
    // 1.
    EXPECT_EQ(system->GetAngleMode(), 1);
    Field(kDialogChoose, 1);
    Form()->SetChoice(3);   // Scientific
    // Choosing a format of the app's own brings up the digits field that was hidden above.
    EXPECT_TRUE(Form()->IsVisible(kDialogChoose, 2));
    Field(kDialogChoose, 3);
    Form()->SetChoice(2);   // Off
    EXPECT_FALSE(system->ComplexAllowed());
    SavePng("symb_setup.png");
    Key(kShiftEsc);
    // The reset goes back to the angle in the app's table entry, not to a fixed value.
    EXPECT_EQ(system->currentApp->Descriptor().angle, AppTableEntry(system->currentApp->Number())->angle);
}

} // namespace
