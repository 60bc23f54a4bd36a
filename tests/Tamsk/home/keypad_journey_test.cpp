// The keypad as a user meets it on a started calculator: every code of the
// system's key table pressed with the entry line, the CAS view, RPN entry
// and a window that takes no text in focus, and the sequences that broke.
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/lists_matrices/list_catalog.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/home/desktop_png.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/Tamsk/home/keyed_home_test.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

enum TFocusClass { kHistory, kEntryLine, kCasView, kRpnEntry, kNoTextWindow, kFocusClasses };

const char *const kClassNames[kFocusClasses] = {"Home history", "entry line", "CAS view", "RPN entry",
                                                "no-text window"};

// Keys as the keypad sends them (codes of the key map).
constexpr int kKeyMenu = 13, kKeyMath = 15, kKeyXttn = 17, kKeySin = 21, kKeyEex = 31;
constexpr int kShift7 = 83, kShift4 = 88;

class KeypadJourney : public KeyedHomeTest {
protected:
    void Presses(std::initializer_list<int> codes)
    {
        for (int code : codes)
            Press(code);
    }
    // Home (or CAS, or RPN Home) with an empty entry line and the history in
    // focus, Home with "2" in the entry line, or the App Library.
    void Enter(TFocusClass focus)
    {
        system->settings.homeFlags &= ~HomeFlagEntryMask;
        if (focus == kRpnEntry)
            system->settings.homeFlags |= 2u << HomeFlagEntryShift;
        HomeScreen::OpenHomeView();
        system->commandLine.Clear();
        if (focus == kCasView)
            Press(kKeyCas);
        if (focus == kEntryLine)
            Press(kKey2);
        if (focus == kNoTextWindow)
            Press(kKeyApps);
    }
    std::u16string LastResult()
    {
        return HomeEntryCount(*system, HomeStoreAlgebraic) > 0 ? Text(HomeStoreAlgebraic, 0) : u"<none>";
    }
};

// One key of the key table and what it leads to in each focus class.
struct TKeyRow {
    int code;
    const char *key;
    std::array<const char *, kFocusClasses> seen;
};

// The classes, in order: Home with an empty entry line (its history has the
// focus), Home with "2" in the entry line, the CAS view, Home in RPN entry,
// and the App Library, whose box takes no typed text (the global menu keys
// do nothing there). A view key leads to its view from each of them.
constexpr TKeyRow Same(int code, const char *key, const char *seen)
{
    return {code, key, {seen, seen, seen, seen, seen}};
}

const TKeyRow kKeyRows[] = {
    Same(0, "Apps", "App Library, catalog"),
    Same(1, "Symb", "Symb, window"),
    Same(6, "Plot", "Plot, message"),
    Same(11, "Num", "Num, window"),
    Same(52, "Shift+Symb", "SymbSetup, form page 0"),
    Same(57, "Shift+Plot", "PlotSetup, form page 0"),
    Same(62, "Shift+Num", "NumSetup, form page 0"),
    {4, "Esc",
     {"Home, window", "Home, line", "CAS, window",
      "Home, window", "Home, window"}},
    {106, "Alpha+Esc",
     {"Home, window", "Home, line", "CAS, window",
      "Home, window", "Home, window"}},
    {157, "Shift+Alpha+Esc",
     {"Home, window", "Home, line", "CAS, window",
      "Home, window", "Home, window"}},
    {5, "Home",
     {"Home, window", "Home, line, '2'", "Home, window",
      "Home, window", "Home, window"}},
    {10, "CAS",
     {"CAS, window", "CAS, line, '2'", "CAS, window",
      "CAS, window", "CAS, window"}},
    {9, "View",
     {"Home, menu", "Home, menu, '2'", "CAS, menu",
      "Home, menu", "App Library, menu"}},
    {13, "Menu",
     {"Home, menu", "Home, menu, '2'", "CAS, menu",
      "Home, menu", "App Library, menu"}},
    {14, "Vars",
     {"Home, menu", "Home, menu, '2'", "CAS, menu",
      "Home, menu", "App Library, catalog"}},
    {15, "Math",
     {"Home, menu", "Home, menu, '2'", "CAS, menu",
      "Home, menu", "App Library, catalog"}},
    {16, "Templ",
     {"Home, palette", "Home, palette, '2'", "CAS, palette",
      "Home, palette", "App Library, catalog"}},
    // The clipboard popup: a new calculator has no entry to list.
    {64, "Shift+Menu",
     {"Home, window", "Home, line, '2'", "CAS, window",
      "Home, window", "App Library, catalog"}},
    {65, "Shift+Vars",
     {"Home, characters", "Home, characters, '2'", "CAS, characters",
      "Home, characters", "App Library, catalog"}},
    {67, "Shift+Templ",
     {"Home, menu", "Home, menu, '2'", "CAS, menu",
      "Home, menu", "App Library, catalog"}},
    {85, "Shift+9",
     {"Home, palette", "Home, palette, '2'", "CAS, palette",
      "Home, palette", "App Library, catalog"}},
    {90, "Shift+6",
     {"Home, palette", "Home, palette, '2'", "CAS, palette",
      "Home, palette", "App Library, catalog"}},
    Same(51, "Shift+Apps", "App Info, window"),
    Same(56, "Shift+Home", "Home Settings, form page 0"),
    Same(61, "Shift+CAS", "CAS Settings, form page 0"),
    Same(66, "Shift+Math", "Memory, catalog"),
    {68, "Shift+Xttn",
     {"Home, form page 0", "Home, line, '2'", "CAS, form page 0",
      "Home, form page 0", "App Library, catalog"}},
    Same(83, "Shift+7", "Lists, catalog"),
    Same(88, "Shift+4", "Matrices, catalog"),
    Same(93, "Shift+1", "Programs, catalog"),
    Same(98, "Shift+0", "Notes, catalog"),
    {209, "link: app 0",
     {"Home, window", "Home, line, '2'", "CAS, window",
      "Home, window", "App Library, catalog"}},
    // Keys that type their text.
    {17, "Xttn",
     {"Home, line, 'X'", "Home, line, '2X'", "CAS, line, 'x'",
      "Home, line, 'X'", "App Library, catalog"}},
    {21, "Sin",
     {"Home, line, 'SIN()'", "Home, line, '2SIN()'", "CAS, line, 'sin()'",
      "Home, line, 'SIN '", "App Library, catalog"}},
    {31, "EEX",
     {"Home, line, '1ᴇ'", "Home, line, '2ᴇ'", "CAS, line, '1e'",
      "Home, line, '1ᴇ'", "App Library, catalog"}},
    {43, "2",
     {"Home, line, '2'", "Home, line, '22'", "CAS, line, '2'",
      "Home, line, '2'", "App Library, catalog"}},
    {48, ".",
     {"Home, line, '.'", "Home, line, '2.'", "CAS, line, '.'",
      "Home, line, '.'", "App Library, catalog"}},
    {29, ",",
     {"Home, line, ','", "Home, line, '2,'", "CAS, line, ','",
      "Home, message", "App Library, catalog"}},
    // The key filter's own codes.
    {54, "Shift+Help",
     {"Home, window", "Home, line, '2'", "CAS, window",
      "Home, window", "App Library, catalog"}},
    {204, "display level up",
     {"Home, window", "Home, line, '2'", "CAS, window",
      "Home, window", "App Library, catalog"}},
    {207, "terminal",
     {"Home, terminal", "Home, terminal, '2'", "CAS, terminal",
      "Home, terminal", "App Library, terminal"}},
    {210, "soft key 1",
     {"Home, line, 'Ans▶'", "Home, line, '2▶'", "CAS, line, 'Ans▶'",
      "Home, window", "App Library, form page 0"}},
    Same(217, "On+Esc", "Home Settings, form page 2"),
};

TEST_F(KeypadJourney, EveryKeyOfTheTableInEveryFocusClass)
{
    for (const TKeyRow &row : kKeyRows)
        for (int c = 0; c < kFocusClasses; ++c) {
            Enter(TFocusClass(c));
            Press(row.code);
            EXPECT_EQ(Seen(), row.seen[std::size_t(c)]) << row.key << " (" << row.code << ") with the "
                                                        << kClassNames[c] << " in focus";
            for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(g_desktop->Focus()); ++i)
                MessageBoxCancel();
            system->ReturnToHome();
            system->GoHome();
            system->commandLine.Clear();
        }
}

// "2 EEX 3" is two thousand: after a digit EEX types only the exponent mark.
TEST_F(KeypadJourney, ExponentAfterADigitTypesOnlyTheMark)
{
    Enter(kHistory);
    Presses({kKey2, kKeyEex, kKey3});
    EXPECT_EQ(Line(), u"2\u1D073");
    Press(kKeyEnter);
    EXPECT_EQ(LastResult(), u"2000");
    Press(kKeyEex);
    EXPECT_EQ(Line(), u"1\u1D07");
}

// In RPN entry a function key after a name is spaced off and gets no
// parentheses; in algebraic entry it gets them with the cursor inside.
TEST_F(KeypadJourney, RpnEntrySpacesFunctionsOff)
{
    Enter(kRpnEntry);
    Presses({kKeyXttn, kKeySin});
    EXPECT_EQ(Line(), u"X SIN ");
    Enter(kHistory);
    Presses({kKeyXttn, kKeySin});
    EXPECT_EQ(Line(), u"XSIN()");
    EXPECT_EQ(system->commandLine.GetCursor(), 5);
}

// Esc in the list and matrix catalogs goes Home; the row the catalog was
// left at is the one it opens at again.
TEST_F(KeypadJourney, EscapeLeavesTheListAndMatrixCatalogs)
{
    for (int key : {kShift7, kShift4}) {
        Enter(kHistory);
        Press(key);
        ASSERT_NE(listview::CatalogBox(), nullptr) << key;
        Presses({kKeyDown, kKeyDown});
        const int row = listview::CatalogBox()->Selection();
        EXPECT_EQ(row, 2) << key;
        Press(kKeyEsc);
        EXPECT_EQ(Seen(), "Home, window") << key;
        EXPECT_EQ(listview::CatalogBox(), nullptr) << key;
        Press(key);
        ASSERT_NE(listview::CatalogBox(), nullptr) << key;
        EXPECT_EQ(listview::CatalogBox()->Selection(), row) << key;
        SaveDesktopPng(key == kShift7 ? "keypad_list_catalog_again.png" : "keypad_matrix_catalog_again.png");
        Press(kKeyEsc);
    }
}

// A Math submenu with help over it: Menu closes the whole cascade before the
// menu tree it shows goes, and the Get-from menu is what remains.
TEST_F(KeypadJourney, MenuOverHelpOverAMathSubmenu)
{
    Enter(kHistory);
    Presses({kKey2, kKeyMath, kKey7, kKeyHelp, kKeyMenu});
    SaveDesktopPng("keypad_menu_over_help.png");
    auto *menu = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Depth(), 0);
    int boxes = 0;
    for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
        boxes += dynamic_cast<CChoose2 *>(child) != nullptr;
    EXPECT_EQ(boxes, 1);
    Press(kKeyEsc);
    Press(kKeyEsc);
    EXPECT_EQ(Line(), u"2");
}

} // namespace
