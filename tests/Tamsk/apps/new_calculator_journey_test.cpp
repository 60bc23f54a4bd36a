// A new calculator as its user meets it, from a fresh start driven by keys:
// it starts with its start-up settings and greets the user with the setup
// wizard once; every app's views, Home, CAS, the settings forms, the
// catalogs and the menus paint without a box glyph; the Numeric views name
// themselves; the template palette shows pictures; Solve's Numeric view
// without an equation explains itself over its own view and goes back to
// the Symbolic view. Screens are written under the test output folder to be looked at.
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/home/menus/palette_cells.h"
#include "Tamsk/home/menus/toolbox.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/home/menus/units_menu.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/home/settings/setup_wizard.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/system/core/system_fixture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Drives a complete system with simulated keys and judges it by what is on the screen: pixels,
// message texts, the current view and the focused window. The fixture installs the apps, starts
// the system and connects its own event queue; Look then paints the desktop, counts box glyphs and
// writes a picture. Checks on pixels read what was last painted, so they have to come after Look.
// Menus, messages and the wizard can outlive a step, and TearDown removes them before the system
// goes.
constexpr int kTitleBandLeft = 48, kTitleBandRight = 272;

// Four digits at least, so even the largest char16_t needs only six characters and the terminator.
std::string Hex(char16_t c)
{
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(c));
    return buffer;
}

// The system may be replaced during a test to act out a restart; it then has to be started and
// selected again, because the selected pointer still belongs to the old one.
class NewCalculator : public SystemTest {
protected:
    void SetUp() override
    {
        // Every app, as the firmware installs them, whatever an earlier test
        // left in the table.
        InstallFirmwareApps();
        SystemTest::SetUp();
        // The queue belongs to this fixture, so the global pointer to it is cleared again in
        // TearDown before the fixture goes.
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        system->Start(false);
        SelectSystem(system.get());
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also serves the tests that never showed
        // the wizard.
        delete SetupWizard::CurrentWizard();
        toolmenu::CloseMenu();
        // Message boxes can lie on top of each other; each pass closes the focused one until
        // something else has the focus.
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        system->GoHome();
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        SystemTest::TearDown();
    }
    void Key(int code) { system->SimulateKey(code); }
    // Posts the text to the queue and dispatches it at once, so the characters have been handled
    // when the call returns.
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        queue.DispatchPending(SystemKeyDispatcher);
    }
    // One pass of the system's event loop, as after the start.
    void RunOnePass()
    {
        // Static, because the captureless lambda below could not reach a local variable. The
        // pending action sets it, and the event loop takes it as its sign to stop.
        static bool done;
        ASSERT_TRUE(system->AddPendingAction(nullptr, [](void *) { done = true; }, nullptr));
        queue.Post(nullptr, kEventDropped, 0);
        system->RunEventLoop(&done);
    }
    // Gives null for a number that is not in the list; Open turns that into a failure naming the
    // number.
    CApp *App(int number)
    {
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == number)
                return system->apps[i];
        return nullptr;
    }
    // Starts an app as the Application Library does, in its Symbolic view.
    void Open(int number)
    {
        CApp *app = App(number);
        ASSERT_NE(app, nullptr) << number;
        system->StartApp(app, true);
        Key(KeySymb);
    }
    // The whole screen painted afresh, as the user sees it; the box glyphs
    // it drew are reported.
    void Look(const std::string &name)
    {
        // The counter runs on over the whole program, so only its growth during this paint counts.
        // The last character noted then tells which one had no picture.
        const TBoxGlyphs before = BoxGlyphs();
        // With the unchanged flag cleared, the desktop paints in full instead of keeping what it
        // has, so no glyph escapes the count.
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
        const TBoxGlyphs after = BoxGlyphs();
        EXPECT_EQ(after.count, before.count) << name << " shows a box for " << Hex(after.last);
        ASSERT_TRUE(test_support::WriteRgb555Png(test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/new_calculator", name + ".png"), g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
    // Whether the title bar across the top of the screen shows the text:
    // the middle of the band equals a title bar drawn with it.
    bool TitleShows(const std::u16string &text)
    {
        // The expected bar is drawn into a window of its own, as wide as the desktop, and compared
        // pixel by pixel. Columns 48 to 271 are looked at, so whatever stands nearer the two ends
        // makes no difference.
        Cwindow expected{g_desktop->width, kTitleHeight};
        DrawTitleBar(&expected, 0, 0, expected.width, text.c_str(), nullptr, true);
        for (int y = 0; y < kTitleHeight; ++y)
            for (int x = kTitleBandLeft; x < kTitleBandRight; ++x)
                if (g_desktop->Row(y)[x] != expected.Row(y)[x])
                    return false;
        return true;
    }
    std::u16string MessageText()
    {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        return box ? std::u16string(box->Text()) : u"<none>";
    }

    TEventQueue queue;
};

// ---- start-up settings ------------------------------------------------------------------

TEST_F(NewCalculator, StartsWithItsStartUpSettings)
{
    // long long takes signed and unsigned settings alike. The text size comes from a hook that may
    // not be set; -1 then makes the case fail instead of calling through null.
    struct {
        const char *field;
        long long value, expected;
    } const cases[] = {
        {"Home flags (textbook display, menu names, clock; CAS Minimum)", system->settings.homeFlags, 0x21C},
        {"font size (medium)", system->settings.fontSize, 3},
        {"integer width (32, unsigned)", system->settings.bits, 32},
        {"integer base (hexadecimal)", system->settings.base, 3},
        {"clock format (24-hour, YYYY/MM/DD, Sunday)", system->settings.clockDisplay, 1},
        {"the text size the windows use", UiServices().textSize ? UiServices().textSize() : -1, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value, c.expected) << c.field;

    // A based integer typed in Home comes back in the start-up base and width.
    Key(KeyHome);
    Type(u"#FFh");
    Key(kKeyEnter);
    // The text is handed over to the caller, who frees it. It matches what was typed only if base
    // and width are both the start-up ones.
    char16_t *answer = HomeEntryText(*system, HomeStoreAlgebraic, 0, HomeTextStandard);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(std::u16string(answer), u"#FFh");
    std::free(answer);
    Look("start_home_integer");
}

TEST_F(NewCalculator, TheUsersOwnSettingsSurviveARestart)
{
    // The values differ from the start-up ones, so finding them later shows that they were loaded.
    // The negative width checks that the sign is kept too.
    system->settings.fontSize = 2;
    system->settings.base = 2;
    system->settings.bits = -16;
    system->settings.homeFlags &= ~HomeFlagTextbook;
    system->SaveAll();
    system = NewSystem();
    system->Start(false);
    SelectSystem(system.get());
    EXPECT_EQ(system->settings.fontSize, 2u);
    EXPECT_EQ(system->settings.base, 2u);
    EXPECT_EQ(system->settings.bits, -16);
    EXPECT_EQ(system->settings.homeFlags & HomeFlagTextbook, 0u);
    // Only the textbook bit was cleared; the clock bit next to it must still be set after the
    // restart.
    EXPECT_EQ(system->settings.homeFlags & HomeFlagTitleTime, HomeFlagTitleTime);
}

// ---- the setup wizard ---------------------------------------------------------------------

TEST_F(NewCalculator, TheFirstStartShowsTheSetupWizardAndALaterOneDoesNot)
{
    // Starting alone does not show the wizard; it comes up when the event loop runs.
    RunOnePass();
    ASSERT_NE(SetupWizard::CurrentWizard(), nullptr) << "the first start greets the user";
    EXPECT_EQ(g_desktop->Focus(), SetupWizard::CurrentWizard());
    Look("start_setup_wizard");
    Key(kKeyEsc);
    EXPECT_EQ(g_desktop->Focus(), SetupWizard::CurrentWizard()) << "it stays until gone through";
    // Removed by hand, so that a wizard found after the restart could only be a new one.
    delete SetupWizard::CurrentWizard();

    // The "settings" record is on disk now: the next start is not a first one.
    system = NewSystem();
    system->Start(false);
    SelectSystem(system.get());
    RunOnePass();
    EXPECT_EQ(SetupWizard::CurrentWizard(), nullptr);
}

// ---- Numeric views -------------------------------------------------------------------

TEST_F(NewCalculator, NumericViewsNameThemselvesInTheTitleBar)
{
    // The app numbers go into the trace and the picture names, so a failing title can be matched
    // to its picture.
    struct {
        int app;
        std::u16string title;
    } const cases[] = {
        {AppFunction, u"Function Numeric View"},
        {AppStatistics1Var, u"Statistics 1Var Numeric View"},
        {AppStatistics2Var, u"Statistics 2Var Numeric View"},
        {AppInference, u"Inference Numeric View"},
        {AppParametric, u"Parametric Numeric View"},
        {AppPolar, u"Polar Numeric View"},
        {AppSequence, u"Sequence Numeric View"},
        {AppVezuzuzaVaruzede, u"Vezuzuza Varuzede Numeric View"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.app);
        Open(c.app);
        Key(KeyNum);
        ASSERT_NE(GetCurrentView(), nullptr);
        // Views are numbered 0 for Symbolic, 1 for Plot and 2 for Numeric.
        EXPECT_EQ(GetCurrentView()->view, 2);
        Look("numeric_title_app" + std::to_string(c.app));
        EXPECT_TRUE(TitleShows(c.title));
        // The counter-check: a bar without text must not match, otherwise the comparison could not
        // tell titles apart.
        EXPECT_FALSE(TitleShows(u""));
        system->GoHome();
    }
}

// ---- Solve without an equation ----------------------------------------------------------

TEST_F(NewCalculator, SolvesNumericViewWithoutAnEquationExplainsItselfOverItsViewAndGoesBack)
{
    Open(AppSolve);
    Key(KeyNum);
    EXPECT_EQ(MessageText(), u"No variable in equation");
    Look("solve_numeric_without_equation");
    EXPECT_TRUE(TitleShows(u"Solve Numeric View"));
    // The four points lie around the message box. They must have the background colour of the
    // Numeric view, which shows that the view was painted before the message came up.
    const std::uint16_t form = ThemeColour(kThemePopupBackground);
    for (int y : {30, 200})
        for (int x : {10, 300})
            EXPECT_EQ(g_desktop->Row(y)[x], form) << "(" << x << ", " << y << ") behind the message";

    // Closing the message is what leads back: the app leaves the Numeric view and the list of
    // equations has the focus again.
    Key(kKeyEnter);
    EXPECT_EQ(MessageText(), u"<none>");
    ASSERT_NE(GetCurrentView(), nullptr);
    EXPECT_EQ(GetCurrentView()->view, 0) << "back in the Symbolic view";
    EXPECT_NE(dynamic_cast<CEQList *>(g_desktop->Focus()), nullptr);
    Look("solve_back_in_symbolic");
    EXPECT_TRUE(TitleShows(u"Solve Symbolic View"));
}

// ---- palettes -------------------------------------------------------------------------------

TEST_F(NewCalculator, TheTemplatePaletteShowsAPictureOfEveryTemplate)
{
    Key(KeyHome);
    // The palette is opened through a service hook, so the hook is checked before it is called.
    ASSERT_NE(UiServices().openTemplatePalette, nullptr);
    UiServices().openTemplatePalette();
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    CMenuTree *tree = toolmenu::CurrentMenuTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(box->Count(), 17);
    for (int i = 0; i < box->Count(); ++i) {
        // The box only knows rows; the tree gives the menu node behind a row, whose insert text is
        // what the picture is looked up by.
        const TMenuNode *node = tree->RowNode(box, i);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(HasTemplatePicture(node->insert)) << i;
    }
    Look("palette_templates");
    // Every cell holds the outlines of its slots; the cells are found from
    // the first one, which is highlighted.
    const std::uint16_t highlight = ThemeColour(kThemeSelection), slot = ThemeColour(kThemeGrey);
    // Starting from the far corner, the smallest x and y with the selection colour are the upper
    // left corner of the first cell.
    int left = g_desktop->width, top = g_desktop->height;
    for (int y = box->y; y < box->y + box->height; ++y)
        for (int x = box->x; x < box->x + box->width; ++x)
            if (g_desktop->Row(y)[x] == highlight) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    int cellsWithSlots = 0;
    for (int i = 0; i < box->Count(); ++i) {
        // Six cells of 30 by 30 pixels make a row, so cell 7 starts 30 to the right of the first
        // and 30 below it.
        const int cx = left + (i % 6) * 30, cy = top + (i / 6) * 30;
        int slotPixels = 0;
        // Two pixels at each edge are left out, so that only the inside of a cell is counted.
        // Twelve grey pixels are enough to count as a slot.
        for (int y = cy + 2; y < cy + 28; ++y)
            for (int x = cx + 2; x < cx + 28; ++x)
                slotPixels += g_desktop->Row(y)[x] == slot;
        cellsWithSlots += slotPixels >= 12;
    }
    EXPECT_EQ(cellsWithSlots, 17);
}

TEST_F(NewCalculator, RelationsFitTheirCellsWhole)
{
    Key(KeyHome);
    ASSERT_NE(UiServices().openRelationsPalette, nullptr);
    UiServices().openRelationsPalette();
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    CMenuTree *tree = toolmenu::CurrentMenuTree();
    ASSERT_NE(tree, nullptr);
    const int size = UiServices().textSize ? UiServices().textSize() : 3;
    for (int i = 0; i < box->Count(); ++i) {
        const TMenuNode *node = tree->RowNode(box, i);
        ASSERT_NE(node, nullptr);
        // A negative size means that the text does not fit 28 pixels, even after trying smaller
        // sizes than the one in use.
        EXPECT_GE(PaletteTextSize(node->insert.c_str(), 28, size), 0) << i;
    }
    Look("palette_relations");
}

// ---- every screen -------------------------------------------------------------------------

TEST_F(NewCalculator, EveryScreenPaintsWithoutABoxGlyph)
{
    Key(KeyHome);
    // Gives Home an entry and a result to paint, so that its history is not empty in the picture.
    Type(u"(3,4)");
    Key(kKeyEnter);
    Look("screen_home");
    Key(KeyCas);
    Look("screen_cas");
    Key(KeyHome);
    for (int v : {SystemViewHomeSettings, SystemViewCasSettings, SystemViewMemory, SystemViewAppLibrary,
                  SystemViewMatrices, SystemViewLists, SystemViewPrograms, SystemViewNotes}) {
        system->SetView(SystemViewEntry(v));
        Look("screen_system" + std::to_string(v));
        // Only forms have pages. Pages count from 0 and the first one has just been looked at, so
        // the loop begins with 1 while the picture names begin with page2.
        if (auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus()))
            for (int page = 1; page < 4; ++page) {
                form->GoToPage(page);
                Look("screen_system" + std::to_string(v) + "_page" + std::to_string(page + 1));
            }
        system->GoHome();
    }
    for (std::uint32_t i = 0; i < system->settings.appCount; ++i) {
        CApp *app = system->apps[i];
        const std::string n = std::to_string(app->Number());
        for (int key : {KeySymb, KeyNum, KeyPlot}) {
            // The app is started afresh for each key, because the round before ended in Home.
            system->StartApp(app, true);
            Key(key);
            Look("screen_app" + n + "_key" + std::to_string(key));
            system->GoHome();
        }
    }
    struct {
        const char *name;
        // Each opener returns its menu box; null means that the menu did not open, and the entry's
        // name tells which one.
        CChoose2 *(*open)();
    } const menus[] = {
        {"math", toolbox::OpenMath},        {"cas", toolbox::OpenCas},
        {"catalog", toolbox::OpenCatalog},  {"symbols", toolbox::OpenSymbolsPalette},
        {"units", Units::OpenUnits},        {"tools", Units::OpenTools},
        {"constants", Units::OpenConstants}, {"vars_home", varsMenu::OpenHome},
        {"vars_app", varsMenu::OpenApp},
    };
    for (const auto &menu : menus) {
        Key(KeyHome);
        ASSERT_NE(menu.open(), nullptr) << menu.name;
        Look(std::string("screen_menu_") + menu.name);
        // Right opens the highlighted entry, so the second picture shows the level below as well.
        // The menu is closed before the next one opens over Home.
        Key(kKeyRight);
        Look(std::string("screen_menu_") + menu.name + "_open");
        toolmenu::CloseMenu();
    }
}

} // namespace
