// The Home views driven as a user would: keys queued to the focused window,
// taps, and the screens they paint.
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/home/history/home_hooks.h"
#include "Tamsk/home/history/home_view_state.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/history/rpn_stack.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace HomeScreen;

namespace {

constexpr int kKeyShiftDown = 63, kKeyShiftRight = 59, kKeyShiftUp = 53;

// Puts an event queue and a selected system around the Home views, so that keys and taps take the
// route they take in the running calculator.
class HomeView : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        SelectSystem(system.get());
    }
    // Undoes SetUp in reverse: boxes and the view close while the queue and the selected system
    // are still in place. The global pointer is cleared because the queue is a member and dies
    // with the fixture.
    void TearDown() override
    {
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        CloseHomeView();
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        HomeTest::TearDown();
    }
    // Dispatches until the queue is empty, so events that a handler posts in turn have also run
    // when the test looks at the result.
    void Key(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }
    // Puts the text in the line directly, then moves the focus there, because the Enter key goes
    // to the focused window and means something else in the list, such as DUP on the RPN stack.
    void Enter(const char16_t *text)
    {
        system->commandLine.SetTextPlainInput(text);
        g_desktop->SetFocus(&system->commandLine);
        Key(kKeyEnter);
    }
    CHomeList *Home() { return CurrentHomeList(); }
    // Paints first, since painting measures the rows; the tap then meets the rows of the present
    // history.
    void Tap(int px, int py)
    {
        Home()->Paint();
        TEvent event;
        event.type = kEventTap;
        event.x = std::int16_t(px);
        event.y = std::int16_t(py);
        queue.PostEvent(Home(), event);
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }
    // Clearing the unchanged flag makes the desktop paint anew, so the picture shows the state
    // after the last key.
    void SavePng(const char *name)
    {
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
        const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, name);
        ASSERT_TRUE(test_support::WriteRgb555Png(path, g_desktop->pixels, g_desktop->width, g_desktop->height,
                                                 g_desktop->stride));
    }
    // Replaces the whole entry-mode field with 2 and keeps the other Home flags.
    void UseRpn() { system->settings.homeFlags = (system->settings.homeFlags & ~HomeFlagEntryMask) | (2u << HomeFlagEntryShift); }

    TEventQueue queue;
};

// Enter empties the line and keeps its text in lastHomeText. Enter on the empty line then
// evaluates again without an input, so the count goes from 2 to 3 and the new result has the
// serial 0 of 1+2.
TEST_F(HomeView, EnterEvaluatesTheLineAndAnEmptyLineAddsOnlyAResult)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"1+2");
    ASSERT_EQ(HomeEntryCount(*system, HomeStoreAlgebraic), 2);
    EXPECT_TRUE(system->commandLine.IsEmpty());
    EXPECT_EQ(system->lastHomeText[0], u"1+2");
    EXPECT_EQ(g_desktop->Focus(), &system->commandLine);
    Key(kKeyEnter);
    ASSERT_EQ(HomeEntryCount(*system, HomeStoreAlgebraic), 3);
    EXPECT_EQ(system->settings.historyFlags[0], SerialFlags(0) | EntryIsResult);
    EXPECT_EQ(Text(HomeStoreAlgebraic, 0), u"3");
}

// The refused line stays as typed, with the cursor on the stray bracket at index 4.
TEST_F(HomeView, ASyntaxErrorMovesTheCursorAndKeepsTheLine)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"1+2+)");
    EXPECT_NE(CloseMessage(), u"<none>");
    EXPECT_EQ(HomeEntryCount(*system, HomeStoreAlgebraic), 0);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"1+2+)");
    EXPECT_EQ(system->commandLine.GetCursor(), 4);
}

// In RPN entry only the value is stacked, so there is one entry. When Backspace removes it nothing
// is left to select: the selection becomes -1 and the focus must leave the list.
TEST_F(HomeView, DeletingTheOnlyEntryReturnsTheFocusToTheEntryLine)
{
    UseRpn();
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"7");
    ASSERT_EQ(HomeEntryCount(*system, HomeStoreRpn), 1);
    Key(kKeyUp);
    EXPECT_EQ(g_desktop->Focus(), Home());
    EXPECT_EQ(Home()->Selection(), 0);
    Key(kKeyBackspace);
    EXPECT_EQ(HomeEntryCount(*system, HomeStoreRpn), 0);
    EXPECT_EQ(Home()->Selection(), -1);
    EXPECT_EQ(g_desktop->Focus(), &system->commandLine);
}

// Three lines make six entries, 0 to 5. Up goes towards the older ones, shifted Up to the oldest
// at 5, Down back to 4, and shifted Down past the newest to the entry line, with the selection at
// -1.
TEST_F(HomeView, NavigationKeysMoveTheSelection)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    for (const char16_t *text : {u"1", u"2", u"3"})
        Enter(text);
    Key(kKeyUp);
    EXPECT_EQ(Home()->Selection(), 0);
    Key(kKeyUp);
    EXPECT_EQ(Home()->Selection(), 1);
    Key(kKeyShiftUp);
    EXPECT_EQ(Home()->Selection(), 5);
    Key(kKeyDown);
    EXPECT_EQ(Home()->Selection(), 4);
    Key(kKeyShiftDown);
    EXPECT_EQ(Home()->Selection(), -1);
    EXPECT_EQ(g_desktop->Focus(), &system->commandLine);
}

// Up and then Down leave nothing selected and the focus in the entry line, so the key has to find
// the newest result itself. Three presses go round the whole cycle for 2.5.
TEST_F(HomeView, KAbcCyclesTheDisplayOfTheNewestResult)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"2.5");
    Key(kKeyUp);
    Key(kKeyDown);
    ASSERT_EQ(g_desktop->Focus(), &system->commandLine);
    const std::u16string seen[] = {u"5/2", u"2+1/2", u"2.5"};
    for (const std::u16string &want : seen) {
        Key(kKeyAbc);
        EXPECT_EQ(Text(HomeStoreAlgebraic, 0, HomeTextDisplay), want);
        // The cached row text follows the new flags only after a paint, which is why each round
        // paints before it reads the row.
        Home()->Paint();
        EXPECT_EQ(std::u16string(Home()->rows[0].text), want) << "the row is measured again";
    }
}

// The entries are 0 and 1 for 22, 2 and 3 for 11. Unlike the Home list, the pop-up stops at 0 on
// Down, so it always has something for Enter to paste. Closing it gives the focus back to the
// window that had it.
TEST_F(HomeView, ThePopupKeepsANewestSelectionAndPastes)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    for (const char16_t *text : {u"11", u"22"})
        Enter(text);
    Cwindow *before = g_desktop->Focus();
    CHomeList *popup = OpenHistoryPopup(HistoryPopupHome);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->x, PopupX);
    EXPECT_EQ(popup->y, PopupY);
    EXPECT_EQ(popup->Selection(), 0);
    Key(kKeyDown);
    EXPECT_EQ(popup->Selection(), 0) << "the pop-up keeps the newest";
    Key(kKeyUp);
    Key(kKeyUp);
    EXPECT_EQ(popup->Selection(), 2);
    Key(kKeyShiftDown);
    EXPECT_EQ(popup->Selection(), 0);
    Key(kKeyUp);
    Key(kKeyEnter);
    EXPECT_EQ(queue.TopPopup(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), before);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"22");
}

// Levels lists the deepest level first and level 1 last. From 5 3 2 2 the additions give 4, 7 and
// 12; the fourth finds a single level and fails, and the work of the first three stays.
TEST_F(HomeView, RpnKeysWorkOnTheStack)
{
    UseRpn();
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"2");
    Enter(u"3");
    Enter(u"+");
    EXPECT_EQ(Levels(), u"5");
    // With the focus in the list these keys act on the stack at once instead of editing the line.
    g_desktop->SetFocus(Home());
    Key(101); // KS_Plus: the last arguments
    EXPECT_EQ(Levels(), u"5 2 3");
    Key(29); // K_Comma: SWAP
    EXPECT_EQ(Levels(), u"5 3 2");
    Key(kKeyEnter); // DUP
    EXPECT_EQ(Levels(), u"5 3 2 2");
    Enter(u"+ + + +");
    EXPECT_NE(CloseMessage(), u"<none>");
    EXPECT_EQ(Levels(), u"12") << "the fourth + finds one level";
}

// Three presses of Up select index 2, the level that holds 3. ROLL brings that object to the
// newest level, and the selection stays at index 2, so DUPN then copies the three newest levels, 4
// 5 3.
TEST_F(HomeView, TheStackSoftKeysWorkOnTheSelectedLevel)
{
    UseRpn();
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"1 2 3 4 5");
    Key(kKeyUp);
    Key(kKeyUp);
    Key(kKeyUp);
    ASSERT_EQ(Home()->Selection(), 2);
    ASSERT_TRUE(SystemMenu()->PressKey(1)); // ROLL↑
    EXPECT_EQ(Levels(), u"1 2 4 5 3");
    ASSERT_TRUE(SystemMenu()->PressKey(0)); // Stack
    ASSERT_NE(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
    Key(kKeyDown);
    Key(kKeyEnter); // DUPN
    EXPECT_EQ(Levels(), u"1 2 4 5 3 4 5 3");
    EXPECT_EQ(g_desktop->Focus(), Home());
}

// The point lies three pixels inside the right edge and the bottom of the list, where the newest
// result is drawn; the title height is added because taps count from the window's top. The first
// tap selects, and the second copies the result to the line and ends the selection.
TEST_F(HomeView, ATapSelectsARowAndASecondTapCopiesIt)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"40+2");
    const int bottom = HomeTitleHeight + Home()->AreaHeight() - 3;
    Tap(Home()->width - 3, bottom);
    EXPECT_EQ(Home()->Selection(), 0);
    EXPECT_EQ(g_desktop->Focus(), Home());
    Tap(5, bottom - 40);
    EXPECT_EQ(Home()->Selection(), 0) << "a tap on no row does nothing";
    Tap(Home()->width - 3, bottom);
    EXPECT_EQ(Home()->Selection(), -1);
    EXPECT_EQ(g_desktop->Focus(), &system->commandLine);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"42");
}

TEST_F(HomeView, TheHomeViewEntryOpensAndClosesTheView)
{
    // The services record is shared by the whole process, so a copy is put back at the end for the
    // tests that follow.
    const TUiServices saved = UiServices();
    const TAppViewEntry *entry = SystemViewEntry(SystemViewHome);
    ASSERT_NE(entry, nullptr);
    entry->enter(entry);
    ASSERT_NE(Home(), nullptr);
    EXPECT_FALSE(Home()->ShowsLevelNumbers());
    entry->leave(nullptr);
    EXPECT_EQ(Home(), nullptr);
    UseRpn();
    system->commandLine.SetTextPlainInput(u"6 7 *");
    // The RPN parse service is used here after the view has been left. It hands back an object
    // that the test must release, as it must free the printed text.
    TVexaObj *value = UiServices().parseRpnEntry(&system->commandLine);
    ASSERT_NE(value, nullptr);
    char16_t *text = ObjectToNewTextStd(value);
    EXPECT_EQ(std::u16string(text), u"42");
    std::free(text);
    ReleaseObject(value);
    UiServices() = saved;
}

// Enter has emptied the line, so the list's copy gives the newest entry, the result 0.125 and not
// the input 1/8. Once the line has text, its own copy gives that text.
TEST_F(HomeView, CopyTakesTheLineElseTheNewestEntry)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"1/8");
    TTextBuffer buffer;
    ASSERT_TRUE(Home()->CopyText(buffer));
    EXPECT_EQ(std::u16string(buffer.text), u"0.125");
    system->commandLine.SetTextPlainInput(u"7*6");
    TTextBuffer line;
    ASSERT_TRUE(system->commandLine.CopyText(line));
    EXPECT_EQ(std::u16string(line.text), u"7*6");
}

// The toggle reaches into nested lists, so 1.5 and the inner 2.25 both change. It works on a new
// list because ans can hold the same object as the newest entry, and changing it in place would
// change ans too. A second press clears both flags.
TEST_F(HomeView, ShiftedAbcTogglesTheSexagesimalDisplayOnAPrivateCopy)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"{1.5,{2.25}}");
    Key(kKeyUp);
    const TVexaObj *before = system->history[0];
    Key(69); // KS_Abc
    TVexaObj *list = system->history[0];
    ASSERT_TRUE(IsObjectOfType(list, ObjList));
    EXPECT_NE(list, before);
    TVexaObj *inner = ListItems(ListItems(list)[1])[0];
    EXPECT_TRUE(ListItems(list)[0]->type & RealSexagesimalFlag);
    EXPECT_TRUE(inner->type & RealSexagesimalFlag);
    Key(69);
    list = system->history[0];
    EXPECT_FALSE(ListItems(list)[0]->type & RealSexagesimalFlag);
    EXPECT_FALSE(ListItems(ListItems(list)[1])[0]->type & RealSexagesimalFlag);
}

// The mark depends on what the line already holds: degrees after 12, minutes after 12°30, seconds
// after 15.5.
TEST_F(HomeView, ShiftedAbcInTheLineTypesTheNextSexagesimalMark)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    system->commandLine.SetTextPlainInput(u"12");
    g_desktop->SetFocus(&system->commandLine);
    Key(69);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"12°");
    system->commandLine.InsertText(false, u"30", 0);
    Key(69);
    system->commandLine.InsertText(false, u"15.5", 0);
    Key(69);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"12°30′15.5″");
}

TEST_F(HomeView, TheEntryLineTakesAtMostTwoThirdsOfTheHeight)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    CCommandLine &line = system->commandLine;
    ASSERT_NE(line.sizeCallback, nullptr);
    const int shared = line.y + line.height - Home()->y;
    line.sizeCallback(&line, line.width, 1000);
    EXPECT_EQ(line.height, shared * 2 / 3);
    EXPECT_EQ(Home()->height, shared - shared * 2 / 3);
    EXPECT_EQ(line.y, Home()->y + Home()->height);
    line.sizeCallback(&line, line.width, 30);
    EXPECT_EQ(line.height, 30);
    EXPECT_EQ(Home()->height + line.height, shared);
}

// The record holds four characters and the NUL, so 10 bytes after the header. The cursor 2 is not
// the end of the text, which shows that it is really restored. The record is the caller's to free.
TEST_F(HomeView, TheViewStateRestoresTheEntryLine)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    system->commandLine.SetTextPlainInput(u"SIN(");
    system->commandLine.SetCursor(2);
    std::uint32_t length = 0;
    void *data = nullptr;
    SaveHomeViewState(nullptr, &length, &data);
    ASSERT_EQ(length, HomeViewStateHeaderBytes + 10);
    system->commandLine.Clear();
    RestoreHomeViewState(nullptr, length, data);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"SIN(");
    EXPECT_EQ(system->commandLine.GetCursor(), 2);
    EXPECT_EQ(g_desktop->Focus(), &system->commandLine);
    // Byte 16 is the low byte of the length word. A record refused for its odd length also clears
    // the line, rather than leaving the earlier SIN( in it.
    static_cast<std::uint8_t *>(data)[16] = 11; // an odd length
    RestoreHomeViewState(nullptr, length, data);
    EXPECT_TRUE(system->commandLine.IsEmpty());
    std::free(data);
}

// Results have even indexes and their inputs the odd index above: 0 and 1 for 2+2, 2 and 3 for the
// long list, 4 and 5 for 1/3.
TEST_F(HomeView, WideAndNarrowResultsAndAScrolledRow)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"1/3");
    Enter(u"{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30}");
    Enter(u"2+2");
    Key(kKeyUp);
    Key(kKeyUp);
    Key(kKeyUp);
    ASSERT_EQ(Home()->Selection(), 2);
    Key(kKeyShiftRight);
    Key(7);
    Key(7);
    Home()->Paint();
    const THomeRow &wide = Home()->rows[2];
    EXPECT_GT(wide.width, Home()->AreaWidth());
    // Row positions count from the top of the pair: the wide result starts below its input, while
    // the narrow one shares the input's line and is aligned with its bottom.
    EXPECT_EQ(wide.y, Home()->rows[3].height) << "a wide result has a line of its own";
    EXPECT_EQ(Home()->rows[4].y, Home()->rows[5].height - Home()->rows[4].height)
        << "a narrow result sits beside its input";
    // Shifted Right scrolls the selected row to its end, and the two presses of key 7 bring it
    // back by one each.
    EXPECT_EQ(EntryScroll(system->settings.historyFlags[2]), wide.width - Home()->AreaWidth() - 2);
    SavePng("home_wide_narrow_scrolled.png");
}

// Row 0 is the result 2.5, shown as 5/2 after the key, and row 3 is the input 1/3. Both must be
// taller than one line of text, as a stacked fraction is.
TEST_F(HomeView, TextbookRowsAreLaidOutTrees)
{
    system->settings.homeFlags |= HomeFlagTextbook;
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"1/3");
    Enter(u"2.5");
    Key(kKeyUp);
    Key(kKeyAbc);
    Home()->Paint();
    EXPECT_GT(Home()->rows[0].height, GetFontHeight(SystemTextSize())) << "5/2 is drawn as a fraction";
    EXPECT_GT(Home()->rows[3].height, GetFontHeight(SystemTextSize()));
    SavePng("home_textbook.png");
}

TEST_F(HomeView, RpnStackWithLevelNumbers)
{
    UseRpn();
    ASSERT_NE(OpenHomeView(), nullptr);
    Enter(u"1 2.5 \"text\" {1,2} 3");
    Home()->Paint();
    // Rows are right-aligned, with LevelNumberWidth kept free at the edge for the level number.
    EXPECT_EQ(Home()->rows[0].x, Home()->AreaWidth() - Home()->rows[0].width - LevelNumberWidth);
    SavePng("home_rpn_levels.png");
}

TEST_F(HomeView, GetFromHomePopup)
{
    ASSERT_NE(OpenHomeView(), nullptr);
    for (const char16_t *text : {u"1+1", u"√2", u"3*4"})
        Enter(text);
    ASSERT_NE(OpenHistoryPopup(HistoryPopupHome), nullptr);
    SavePng("home_get_from_home_popup.png");
    Key(kKeyEsc);
    EXPECT_EQ(queue.TopPopup(), nullptr);
}

} // namespace
