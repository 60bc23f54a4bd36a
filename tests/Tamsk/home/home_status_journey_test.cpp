// What the started calculator shows and does around its Home screen, as the
// user meets it with keys: the title bar's "ALG" mark in RPN entry, the
// quotes a template gets in RPN, leaving a history entry for Home, the
// status area's settings tap while the link holds the calculator, and the
// texts in the calculator's own language.
#include "Tamsk/home/history/home_list.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/ui_strings/ui_string_data.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "tests/Tamsk/home/keyed_home_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr int kKeyTempl = 16;
// The colour the title bar draws the "ALG" mark in.
constexpr std::uint16_t kAlgMarkColour = 0x5FF7;
constexpr int kTitleBandHeight = 20;

class HomeStatusJourney : public KeyedHomeTest {
protected:
    void ShowHome(bool rpn)
    {
        system->GoHome();
        system->settings.homeFlags &= ~HomeFlagEntryMask;
        if (rpn)
            system->settings.homeFlags |= 2u << HomeFlagEntryShift;
        HomeScreen::OpenHomeView();
        system->commandLine.Clear();
    }
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
    }
    // Whether the freshly painted title band holds the "ALG" mark.
    static bool AlgMarkShown()
    {
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
        for (int y = 0; y < kTitleBandHeight; ++y)
            for (int x = 0; x < g_desktop->width; ++x)
                if (g_desktop->Row(y)[x] == kAlgMarkColour)
                    return true;
        return false;
    }
    // A tap at a point of the focused window.
    void TapFocus(int px, int py)
    {
        Cwindow *window = g_desktop->Focus();
        TTouchTracker &tracker = TouchTracker(0);
        tracker.window = window;
        TEvent event;
        event.type = kEventTap;
        event.x = static_cast<std::int16_t>(px);
        event.y = static_cast<std::int16_t>(py);
        event.tracker = &tracker;
        queue.PostEvent(window, event);
        Drain();
    }
};

struct TMarkCase {
    bool rpn;
    const char16_t *typed;
    bool algShown;
};

// RPN entry marks the places where what is typed is an algebraic: inside
// quotes. A one-line RPN entry outside them is no algebraic, and algebraic
// entry never shows the mark.
const TMarkCase kMarkCases[] = {
    {true, u"", false},
    {true, u"2", false},
    {true, u"'", true},
    {false, u"", false},
    {false, u"2", false},
};

TEST_F(HomeStatusJourney, TitleBarMarksAlgebraicPlacesInRpnEntry)
{
    for (const TMarkCase &c : kMarkCases) {
        const std::string name = std::string(c.rpn ? "RPN" : "algebraic") + " after '" + Utf8(c.typed) + "'";
        ShowHome(c.rpn);
        Type(c.typed);
        EXPECT_EQ(AlgMarkShown(), c.algShown) << name;
    }
}

TEST_F(HomeStatusJourney, TemplateTypedInRpnEntryStartsAnAlgebraic)
{
    ShowHome(true);
    Press(kKeyTempl);
    ASSERT_EQ(Seen(), "Home, palette");
    Press(kKeyEnter);
    const std::u16string line = Line();
    ASSERT_GE(line.size(), 2u) << Utf8(line);
    EXPECT_EQ(line.front(), u'\'') << Utf8(line);
    EXPECT_EQ(line.back(), u'\'') << Utf8(line);
}

// Leaving for Home first leaves the history entry the user went up to, as
// Escape does.
TEST_F(HomeStatusJourney, ReturnToHomeLeavesTheChosenHistoryEntry)
{
    ShowHome(false);
    Type(u"2");
    Press(kKeyEnter);
    Press(kKeyUp);
    HomeScreen::CHomeList *home = HomeScreen::CurrentHomeList();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->Selection(), 0);
    EXPECT_TRUE(system->ReturnToHome());
    EXPECT_EQ(home->Selection(), -1);
    EXPECT_EQ(g_desktop->Focus(), static_cast<Cwindow *>(home));
    // With nothing chosen Home is reached at once.
    EXPECT_TRUE(system->ReturnToHome());
    EXPECT_EQ(home->Selection(), -1);
    Press(kKeyEsc);
}

struct TLinkCase {
    std::uint8_t linkMode;
    const char *seen;
};

// The settings corner of the status area goes to the Home settings, except
// while the link holds the calculator (link mode 1).
const TLinkCase kLinkCases[] = {
    {0, "Home Settings, form page 3"},
    {1, "Home, window"},
    {0, "Home Settings, form page 3"},
};

TEST_F(HomeStatusJourney, SettingsCornerIsOffWhileTheLinkHoldsTheCalculator)
{
    for (const TLinkCase &c : kLinkCases) {
        ShowHome(false);
        system->linkMode = c.linkMode;
        OpenTitleDetailArea(g_desktop, g_desktop->width, 0);
        TapFocus(105, 40);
        EXPECT_EQ(Seen(), c.seen) << "link mode " << int(c.linkMode);
    }
    system->linkMode = 0;
}

// Tables that have the one text in three languages.
const TUiStringEntry kEnglish[] = {{120, u"Save"}};
const TUiStringEntry kFrench[] = {{120, u"Enregistrer"}};
const TUiStringEntry kGerman[] = {{120, u"Speichern"}};
const TStringTable kTables[kLanguageCount] = {
    {kEnglish, 1}, {nullptr, 0}, {kFrench, 1}, {kGerman, 1}, {nullptr, 0},
    {nullptr, 0},  {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
};

struct TLanguageCase {
    std::uint32_t field;   // the calculator's language field
    const char16_t *text;
};

// A string id without a language is read in the calculator's language
// field; a field of no language scans the tables in order.
const TLanguageCase kLanguageCases[] = {
    {kLanguageFrench, u"Enregistrer"},
    {kLanguageGerman, u"Speichern"},
    {kLanguageEnglish, u"Save"},
    {0, u"Save"},
};

TEST_F(HomeStatusJourney, TextsFollowTheCalculatorsLanguage)
{
    for (const TLanguageCase &c : kLanguageCases) {
        system->settings.language = c.field;
        const char16_t *text = GetStringFromTables(kTables, 120);
        EXPECT_EQ(std::u16string(text ? text : u"(none)"), c.text) << "language field " << c.field;
        // Built-in texts are English and stay found.
        EXPECT_NE(GetStringById(6), nullptr) << "language field " << c.field;
    }
    system->settings.language = kLanguageEnglish;
}

} // namespace
