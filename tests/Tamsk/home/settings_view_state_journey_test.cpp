// The Home and CAS Settings left with a page turned, a field chosen and a
// value half typed come back as they were left when the user opens them
// again by their keys, on a calculator started as the desktop starts one;
// the half-typed value is still only typed, not yet a setting. The keys
// leave such a screen only while no edit is open (they are refused during
// one); a screen with a half-typed value is left by a switch from
// elsewhere, as the link makes.
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/view_input_state.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kKeyCasSettings = kKeyCas + 51;
// The form's soft key that turns to the next page.
constexpr int kSettingsNextPageSoftKey = 3;

struct TSettingsLeftCase {
    const char *name;
    int openKey;   // the shifted key that opens the screen
    int view;      // its system view
    int nextPages;
    std::vector<int> moves;
    const char16_t *typed;   // left unfinished (null: nothing typed)
    int cursorLeft;          // Left presses in the entry line after it
    int leaveKey;            // the key that leaves the screen
};

void PrintTo(const TSettingsLeftCase &c, std::ostream *out) { *out << c.name; }

const TSettingsLeftCase kSettingsLeftCases[] = {
    {"HomeSettings_NameHalfTyped_LeftForHome", kKeyHomeSettings, SystemViewHomeSettings, 1, {kKeyDown}, u"Lab3",
     2, kKeyHome},
    {"HomeSettings_Page2Choice_LeftForCas", kKeyHomeSettings, SystemViewHomeSettings, 1, {kKeyDown, kKeyDown},
     nullptr, 0, kKeyCas},
    {"CasSettings_RecursionHalfTyped_LeftForHome", kKeyCasSettings, SystemViewCasSettings, 1,
     {kKeyDown, kKeyDown}, u"25", 1, kKeyHome},
    {"CasSettings_Page1Field_LeftForApps", kKeyCasSettings, SystemViewCasSettings, 0, {kKeyDown, kKeyDown},
     nullptr, 0, kKeyApps},
};

std::string SettingsCaseName(const testing::TestParamInfo<TSettingsLeftCase> &info) { return info.param.name; }

// What the user sees of the form: its page and field, and the entry line's
// text and cursor while it edits one of the form's values.
struct TFormShown {
    int page = -1;
    std::uint32_t fieldKind = 0, fieldIndex = 0;
    bool editing = false;
    std::string text;
    int cursor = 0;

    bool operator==(const TFormShown &) const = default;
};

void PrintTo(const TFormShown &s, std::ostream *out)
{
    *out << "{page " << s.page << ", field " << s.fieldKind << "/" << s.fieldIndex << ", "
         << (s.editing ? "editing \"" + s.text + "\" at " + std::to_string(s.cursor) : "no edit") << "}";
}

TFormShown FormShown()
{
    TFormShown s;
    bool editing = false;
    auto *form = dynamic_cast<Cdialog *>(InputStateView(editing));
    if (!form)
        return s;
    s.page = form->PageIndex();
    s.fieldKind = form->state->currentKind;
    s.fieldIndex = form->state->currentIndex;
    CCommandLine *line = SystemCommandLine();
    s.editing = editing && line;
    if (s.editing) {
        char16_t *text = line->GetText(false);
        s.text = Narrow(text);
        std::free(text);
        s.cursor = line->GetCursor();
    }
    return s;
}

class SettingsLeftAndOpenedAgain : public KeyedStartedCalculator,
                                   public testing::WithParamInterface<TSettingsLeftCase> {
protected:
    void SavePicture(const std::string &name)
    {
        Paint();
        CDesktop *desktop = m_context->Desktop();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/settings_view_state", name),
            desktop->pixels, desktop->width, desktop->height, desktop->stride));
    }
};

TEST_P(SettingsLeftAndOpenedAgain, ComesBackOnItsPageAndFieldWithWhatWasTyped)
{
    const TSettingsLeftCase &c = GetParam();
    const std::string nameBefore = Narrow(System().calcName);
    Press(c.openKey);
    ASSERT_TRUE(System().IsSystemView(c.view));
    for (int i = 0; i < c.nextPages; ++i)
        ASSERT_NO_FATAL_FAILURE(SoftKey(kSettingsNextPageSoftKey));
    for (int key : c.moves)
        Press(key);
    if (c.typed)
        Type(c.typed);
    for (int i = 0; i < c.cursorLeft; ++i)
        Press(kKeyLeft);
    const TFormShown left = FormShown();
    // The journey did what it meant to: the page turned, the value typed
    // and still open.
    ASSERT_EQ(left.page, c.nextPages);
    ASSERT_EQ(left.editing, c.typed != nullptr);
    if (c.typed) {
        ASSERT_EQ(left.text, Narrow(c.typed));
        ASSERT_EQ(left.cursor, int(std::u16string(c.typed).size()) - c.cursorLeft);
    }
    SavePicture(std::string(c.name) + "_left.png");

    Press(c.leaveKey);
    if (c.typed) {
        // The key is refused while the edit is open: the screen and the edit
        // stay. A switch from elsewhere (the link's) leaves with it open.
        ASSERT_TRUE(System().IsSystemView(c.view));
        ASSERT_EQ(FormShown(), left);
        ASSERT_TRUE(System().SetView(nullptr));
    }
    ASSERT_FALSE(System().IsSystemView(c.view)) << "the screen was not left";
    Press(c.openKey);
    ASSERT_TRUE(System().IsSystemView(c.view));
    SavePicture(std::string(c.name) + "_back.png");
    EXPECT_EQ(FormShown(), left);
    // What was typed is not a setting until it is accepted.
    EXPECT_EQ(Narrow(System().calcName), nameBefore);
}

INSTANTIATE_TEST_SUITE_P(HomeAndCas, SettingsLeftAndOpenedAgain, testing::ValuesIn(kSettingsLeftCases),
                         SettingsCaseName);

// The name typed before leaving and finished after coming back is the
// calculator's name: the value brought back is the one being edited.
TEST_F(SettingsLeftAndOpenedAgain, AHalfTypedNameFinishedAfterComingBackIsTheName)
{
    Press(kKeyHomeSettings);
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSettingsNextPageSoftKey));
    Press(kKeyDown);
    Type(u"Lab");
    ASSERT_TRUE(System().SetView(nullptr));
    ASSERT_TRUE(System().IsSystemView(SystemViewHome));
    Press(kKeyHomeSettings);
    Type(u"3");
    Press(kKeyEnter);
    EXPECT_EQ(Narrow(System().calcName), "Lab3");
    EXPECT_FALSE(FormShown().editing);
}

// The keys that ask for Home Settings on its exam page (the settings key of
// the title bar) get that page also when the form comes back with a value
// half typed: the edit ends unfinished, the name stays as it was.
TEST_F(SettingsLeftAndOpenedAgain, TheExamPageAskedForShowsOverAHalfTypedValue)
{
    constexpr int kSettingsPageKey = 217;
    const std::string nameBefore = Narrow(System().calcName);
    Press(kKeyHomeSettings);
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSettingsNextPageSoftKey));
    Press(kKeyDown);
    Type(u"Lab");
    ASSERT_TRUE(FormShown().editing);
    ASSERT_TRUE(System().SetView(nullptr));

    Press(kSettingsPageKey);
    ASSERT_TRUE(System().IsSystemView(SystemViewHomeSettings));
    SavePicture("ExamPageAskedFor.png");
    const TFormShown shown = FormShown();
    EXPECT_EQ(shown.page, 2);
    EXPECT_FALSE(shown.editing);
    EXPECT_EQ(Narrow(System().calcName), nameBefore);
}

// A password half typed on the Exam Mode page is not kept: the page and the
// field come back, the entry line does not, and nothing of the typed text
// shows.
TEST_F(SettingsLeftAndOpenedAgain, AHalfTypedExamPasswordIsNotKept)
{
    Press(kKeyHomeSettings);
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSettingsNextPageSoftKey));
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSettingsNextPageSoftKey));
    for (int i = 0; i < 8 && !(FormShown().fieldKind == kDialogEdit && FormShown().fieldIndex == 0); ++i)
        Press(kKeyDown);
    const TFormShown onPassword = FormShown();
    ASSERT_EQ(onPassword.page, 2);
    ASSERT_EQ(onPassword.fieldKind, std::uint32_t(kDialogEdit));
    Type(u"4711");
    ASSERT_TRUE(FormShown().editing);
    ASSERT_TRUE(System().SetView(nullptr));

    Press(kKeyHomeSettings);
    SavePicture("ExamPasswordHalfTyped_back.png");
    EXPECT_EQ(FormShown(), onPassword);
    CCommandLine *line = SystemCommandLine();
    ASSERT_NE(line, nullptr);
    char16_t *text = line->GetText(false);
    EXPECT_EQ(Narrow(text).find("4711"), std::string::npos);
    std::free(text);
}

} // namespace
