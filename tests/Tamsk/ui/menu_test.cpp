/*
 * Drives a row of six soft keys: taps and presses, the stack of saved menus, the temporary-menu
 * flag on the desktop, and painting. Menu definitions are constant tables whose actions and hooks
 * report through file-level counters, which the fixture clears before each test. The fixture also
 * routes the UI services to these counters and to its own row, so code that asks for the system
 * menu reaches the row under test. Results are read from the counters, the row's current menu or
 * the desktop's pixels.
 */
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/menu_drawing.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/global_key.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Actions and hooks get no pointer to the fixture, so they report here. Order is kept: each press
// appends the index of the key that was pressed.
std::vector<int> g_pressed;
// Counts calls of the stopBusyIndicator service, which pressing a blank key triggers.
int g_refusals = 0;
int g_pops = 0;
int g_selectionResets = 0;
Cmenu *g_menu = nullptr;

void RecordPress(const TMenuKey *, int index) { g_pressed.push_back(index); }
void CountPop(Cmenu *) { ++g_pops; }

const TMenuKey kRecordKey = {nullptr, 0, u"Key", RecordPress, nullptr};
const TMenuKey kTypeKey = {nullptr, 0, u"sin(", nullptr, nullptr};
// Has no literal text; its number selects the text, which the typing test sees arrive as "Edit".
const TMenuKey kEditKey = {nullptr, 13, {}, nullptr, nullptr};
const TMenuKey kNoTextKey = {nullptr, 0, {}, nullptr, nullptr};

// The only definition here with a pop hook, so g_pops rises only when this menu, or a copy that
// keeps the hook, is popped.
const TMenuDef kRecordMenu = {
    {&kRecordKey, &kRecordKey, &kRecordKey, &kRecordKey, &kRecordKey, &kRecordKey}, 0, CountPop};
const TMenuDef kTypingMenu = {
    {&kTypeKey, &kEditKey, &kNoTextKey, nullptr, nullptr, nullptr}, 0, nullptr};
const TMenuDef kTemporaryMenu = {
    {&kEditKey, nullptr, nullptr, nullptr, nullptr, nullptr}, menu_mask::kTemporary, nullptr};

// A window that keeps the texts and keys that reach it.
class CRecorder : public Cwindow {
public:
    using Cwindow::Cwindow;
    bool OnText(TEvent *event) override
    {
        texts.push_back(event->text);
        return true;
    }
    std::vector<std::u16string> texts;
    int keys = 0;
};

// Counts only the call with before set, so a key that brings a call before and one after is
// counted once. The cast needs the hook to be installed on a CRecorder.
bool CountKey(Cwindow *window, TEvent *, bool before)
{
    if (before)
        ++static_cast<CRecorder *>(window)->keys;
    return false;
}

// Places the row at y = 219, 21 pixels high across the 320-pixel screen, and makes it the system
// menu for the services.
class Menu : public FakeHostTest {
protected:
    void SetUp() override
    {
        FakeHostTest::SetUp();
        ASSERT_TRUE(InitFonts());
        menu = std::make_unique<Cmenu>(desktop.get(), 0, 219, 320, 21);
        g_menu = menu.get();
        g_pressed.clear();
        g_refusals = g_pops = g_selectionResets = 0;
        // Reads g_menu when it is called, not when it is installed, so g_menu has to be set for as
        // long as the service may be used.
        UiServices().systemMenu = [] { return g_menu; };
        UiServices().stopBusyIndicator = [] { ++g_refusals; };
        UiServices().resetEntrySelection = [] { ++g_selectionResets; };
    }
    void TearDown() override
    {
        // The services are reset before the row is destroyed, so that none can hand out a pointer
        // to a deleted menu.
        UiServices() = TUiServices();
        menu.reset();
        g_menu = nullptr;
        FakeHostTest::TearDown();
    }
    // Calls the row's handler directly, without the event queue. The row starts at x = 0, so x is
    // the same on the row and on the screen; y = 10 lies inside its 21 pixels.
    bool Tap(int x)
    {
        TEvent tap;
        tap.type = kEventTap;
        tap.x = std::int16_t(x);
        tap.y = 10;
        return menu->OnPointer(&tap, false);
    }

    std::unique_ptr<Cmenu> menu;
};

} // namespace

TEST_F(Menu, TapsMapToKeysBy53PixelColumns)
{
    menu->SetMenu(&kRecordMenu, false);
    // The key is x / 53, held to the last one: 264 / 53 is 4 and 265 / 53 is 5, but 319 / 53 would
    // be 6, so the two pixels left over at the right belong to key 5.
    const struct {
        int x, key;
    } cases[] = {{0, 0}, {52, 0}, {53, 1}, {105, 1}, {106, 2}, {264, 4}, {265, 5}, {300, 5}, {319, 5}};
    for (const auto &c : cases) {
        g_pressed.clear();
        // Cleared for each case, as a mark left by an earlier tap would hide a tap that sets none.
        menu->flags &= ~kFlagNeedsRepaint;
        EXPECT_TRUE(Tap(c.x)) << "x = " << c.x;
        EXPECT_EQ(g_pressed, std::vector<int>{c.key}) << "x = " << c.x;
        EXPECT_TRUE(menu->flags & kFlagNeedsRepaint) << "a tap marks the row";
    }
    TEvent down;
    down.type = kEventFingerDown;
    EXPECT_FALSE(menu->OnPointer(&down, false)) << "only taps are handled";
}

TEST_F(Menu, KeysWithoutActionTypeTheirTextIntoTheFocusedWindow)
{
    CRecorder editor(desktop.get(), 0, 0, 320, 200);
    // Key text goes to the focused window, so the recorder must have the focus before a key is
    // pressed.
    desktop->SetFocus(&editor);
    menu->SetMenu(&kTypingMenu, false);
    EXPECT_TRUE(menu->PressKey(0));
    EXPECT_TRUE(menu->PressKey(1));
    EXPECT_FALSE(menu->PressKey(2)) << "no action and no text";
    EXPECT_FALSE(menu->PressKey(3)) << "no key";
    EXPECT_FALSE(Tap(300)) << "a tap on a missing key";
    EXPECT_EQ(editor.texts, (std::vector<std::u16string>{u"sin(", u"Edit"}));
    EXPECT_EQ(g_refusals, 0) << "the caller gives the refusal, not the key";
}

TEST_F(Menu, EmptyMenuShowsBlankKeysThatRefuse)
{
    menu->SetMenu(nullptr, false);
    // An empty menu has no null slots: all six hold the shared blank key, so a press is handled
    // (true) and gives the refusal itself, unlike a press on a missing key, which returns false.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(menu->current.keys[i], &BlankMenuKey()) << i;
    EXPECT_TRUE(menu->PressKey(4));
    EXPECT_EQ(g_refusals, 1);
}

TEST_F(Menu, PushAndPopRestoreTheMenusInOrder)
{
    const TMenuDef *first = &kTypingMenu, *second = &kRecordMenu, *third = &kTemporaryMenu;
    // With false the new menu replaces the current one; with true the current one is saved first.
    // Two pushes therefore leave a depth of 2, with the temporary menu on top.
    menu->SetMenu(first, false);
    menu->SetMenu(second, true);
    menu->SetMenu(third, true);
    EXPECT_EQ(menu->Depth(), 2);
    EXPECT_TRUE(desktop->flags & kDesktopTemporaryMenu);
    // Popping the temporary menu runs no hook, as it has none. The flag is cleared because the
    // menu that comes back is not temporary.
    menu->PopMenu(true);
    EXPECT_EQ(menu->current.keys[0], second->keys[0]);
    EXPECT_EQ(menu->current.popHook, second->popHook);
    EXPECT_FALSE(desktop->flags & kDesktopTemporaryMenu);
    menu->PopMenu(true);
    EXPECT_EQ(g_pops, 1) << "the record menu's pop hook ran when it was popped";
    EXPECT_EQ(menu->current.keys[0], first->keys[0]);
    EXPECT_EQ(menu->Depth(), 0);
    menu->PopMenu(true);
    EXPECT_EQ(menu->current.keys[0], &BlankMenuKey()) << "nothing saved: the empty menu";
    menu->SetMenu(second, false);
    menu->PopMenu(false);
    EXPECT_EQ(menu->current.keys[5], &BlankMenuKey()) << "pop without restore";
}

TEST_F(Menu, TemporaryFlagFollowsMaskBits13And14)
{
    const struct {
        std::uint32_t mask;
        bool onSet, onPop;
    } cases[] = {
        {0, false, false},
        {menu_mask::kTemporary, true, true},
        {menu_mask::kTemporary | menu_mask::kNotMarkedTemporary, false, true},   // bit 14 only on set
    };
    for (const auto &c : cases) {
        TMenuDef def = kRecordMenu;
        // Without its hook the copy can be popped in each pass with no effect on g_pops.
        def.popHook = nullptr;
        def.mask = c.mask;
        menu->SetMenu(&def, false);
        EXPECT_EQ(bool(desktop->flags & kDesktopTemporaryMenu), c.onSet) << c.mask;
        // Pushing the same definition over itself makes the pop restore a menu with the mask under
        // test. For the third mask the flag is clear after the set but set after the pop, since
        // restoring looks at bit 13 alone.
        menu->SetMenu(&def, true);
        menu->PopMenu(true);
        EXPECT_EQ(bool(desktop->flags & kDesktopTemporaryMenu), c.onPop) << c.mask;
    }
}

TEST_F(Menu, EscClosesATemporaryMenuAndReachesNoWindow)
{
    // The key would go from the editor to its parent, which counts what reaches it.
    CRecorder parent(desktop.get(), 0, 0, 320, 200);
    // Declared after its parent, so it is destroyed first.
    CRecorder editor(&parent, 0, 0, 320, 200);
    editor.flags |= kFlagKeysToParent;
    parent.keyHook = CountKey;
    desktop->SetFocus(&editor);
    menu->SetMenu(&kTypingMenu, false);
    // Pushed rather than set, so that closing it has the typing menu to return to.
    menu->SetMenu(&kTemporaryMenu, true);
    TEvent esc;
    esc.type = kEventKey;
    esc.key = kKeyEsc;
    EXPECT_TRUE(editor.OnKey(&esc));
    EXPECT_EQ(parent.keys, 0) << "consumed before it is passed on";
    EXPECT_EQ(menu->current.keys[0], kTypingMenu.keys[0]) << "the menu below is back";
    EXPECT_EQ(g_selectionResets, 1);
    editor.OnKey(&esc);
    EXPECT_EQ(parent.keys, 1) << "no temporary menu left: Esc goes on";
    TEvent other = esc;
    other.key = kKeyEnter;
    menu->SetMenu(&kTemporaryMenu, true);
    EXPECT_FALSE(HandleGlobalKey(&other)) << "only On and Esc close it";
    other.key = kKeyOn;
    EXPECT_TRUE(HandleGlobalKey(&other));
    EXPECT_EQ(g_selectionResets, 2);
}

TEST_F(Menu, PaintDrawsUnmaskedKeysAndHonoursTheRepaintMark)
{
    FillRoot(*desktop, 0x1234);
    TMenuDef def = kRecordMenu;
    // A set bit hides its key: the result is 0x1B, bits 0, 1, 3 and 4, which leaves keys 2 and 5.
    def.mask = 0x3F & ~(1u << 2) & ~(1u << 5);   // only keys 2 and 5 drawn
    menu->SetMenu(&def, false);
    menu->Paint();
    // Takes y within the row and adds the row's 219, since the desktop's rows count from the top
    // of the screen. Key n starts at x = 53 * n, so 106 is the left edge of key 2.
    auto pixel = [&](int x, int y) { return desktop->Row(219 + y)[x]; };
    EXPECT_EQ(pixel(20, 10), 0x1234) << "key 0 is masked: what lies below shows";
    EXPECT_NE(pixel(106 + 26, 10), 0x1234) << "key 2 is drawn";
    EXPECT_EQ(pixel(106, 10), ThemeColour(kThemeText)) << "its frame's left side";
    EXPECT_NE(pixel(300, 10), 0x1234) << "key 5 is drawn";

    FillRoot(*desktop, 0x1234);
    def.mask = menu_mask::kPaintWhenMarked;
    menu->SetMenu(&def, false);
    // Removes any mark left by SetMenu, so the paint that follows has to draw nothing.
    menu->flags &= ~kFlagNeedsRepaint;
    menu->Paint();
    EXPECT_EQ(pixel(26, 10), 0x1234) << "not marked: not drawn";
    menu->PressKey(0);
    menu->Paint();
    EXPECT_NE(pixel(26, 10), 0x1234) << "marked by the key press";
    EXPECT_FALSE(menu->flags & kFlagNeedsRepaint) << "the mark is cleared";
}

TEST_F(Menu, KeyColourCallbackPaintsTheSeparators)
{
    menu->SetMenu(&kRecordMenu, false);
    // Returning true makes the row use the colour written here; with false, as set further down,
    // the separator takes the theme's background. Key 0 covers x = 0 to 52, so its separator is at
    // 52.
    menu->keyColour = [](Cmenu *, std::uint16_t &colour) {
        colour = 0x001F;
        return true;
    };
    menu->Paint();
    EXPECT_EQ(desktop->Row(219 + 10)[52], 0x001F) << "separator after key 0";
    EXPECT_EQ(desktop->Row(219)[20], 0x001F) << "the top line of a key";
    menu->keyColour = [](Cmenu *, std::uint16_t &) { return false; };
    menu->Paint();
    EXPECT_EQ(desktop->Row(219 + 10)[52], ThemeColour(kThemeBackground));
}

TEST_F(Menu, SystemMenuHelpersInstallIntoTheSystemRow)
{
    SetSystemMenu(&kTypingMenu);
    EXPECT_EQ(menu->Depth(), 0);
    PushSystemMenu(&kRecordMenu);
    EXPECT_EQ(menu->Depth(), 1);
    EXPECT_EQ(menu->current.keys[0], &kRecordKey);
    // With no service to find the row, the helper must return without touching any menu.
    UiServices().systemMenu = nullptr;
    SetSystemMenu(&kTemporaryMenu);   // no system: nothing happens
    EXPECT_EQ(menu->current.keys[0], &kRecordKey);
}

TEST_F(Menu, ChooserKeyIsDrawnPressedOnlyWhileItsChooserIsOpen)
{
    const TMenuKey chooser = {nullptr, 313, {}, nullptr, DrawChooserKey};
    TMenuDef def = kRecordMenu;
    def.keys[3] = &chooser;
    menu->SetMenu(&def, false);
    menu->Paint();
    // Sampled 5 pixels into key 3, at x = 164, before the chooser opens, to show that the
    // selection colour comes from the open state.
    std::uint16_t plain = desktop->Row(219 + 15)[3 * 53 + 5];
    SetOpenChooserKey(3);
    menu->Paint();
    EXPECT_EQ(desktop->Row(219 + 15)[3 * 53 + 5], ThemeColour(kThemeSelection));
    EXPECT_NE(plain, ThemeColour(kThemeSelection));
    // The open key is kept outside the menu, so it is reset to -1 or it would carry over into
    // later tests.
    SetOpenChooserKey(-1);
}
