// The Application Library on a started system: the display array in the
// three sort modes, starting, resetting and deleting apps, the sort choice
// in Chinese, reordering by a drag, exam mode, and the size texts of the
// catalogs.
#include "Tamsk/home/app_library/app_library_screen.h"
#include "Tamsk/home/size_text.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "tests/Tamsk/home/settings_form_fixture.h"

#include <string>
#include <vector>

namespace {

using namespace applib;

// Checks how byte counts become kilobyte texts, then drives the app library screen and compares
// the grid with the system's own app list. A typical test sets the sort mode, opens the view,
// finds apps by grid item and acts through keys, pointer events or the screen's functions. Grid
// items change their meaning whenever the order changes, so the tests keep app pointers across a
// change and look the item up again. Message boxes and the name form have to be answered before
// the effect of a command can be checked.
TEST(SizeText, KilobytesAreRoundedWithASmallSizeShownAsUnderOne)
{
    const struct {
        std::uint32_t bytes;
        const char16_t *text;
    } cases[] = {
        {0, u"0KB"},      {100, u"0KB"},    {128, u"0KB"},     {129, u"<1KB"},        {300, u"<1KB"},
        {511, u"<1KB"},   {512, u"1KB"},    {600, u"1KB"},     {1535, u"1KB"},        {1536, u"2KB"},
        {4294967295u, u"4194304KB"},
    };
    // Halves round up: 1535 gives 1KB and 1536 gives 2KB. Sizes from 129 to 511 show as under one,
    // and 128 or less as 0KB. The largest count guards the rounding against overflow: adding 512
    // to it in 32 bits would wrap to a small number instead of reaching 4194304KB.
    for (const auto &c : cases) {
        char16_t out[16];
        FormatKilobytesRounded(c.bytes, out, 16);
        EXPECT_EQ(std::u16string(out), c.text) << c.bytes;
    }
    char16_t small[3];
    // Room for two characters and the terminating zero, so <1KB is cut to <1 and still terminated.
    FormatKilobytesRounded(300, small, 3);
    EXPECT_EQ(std::u16string(small), u"<1");
}

class AppLibrary : public FlashCountingTest {
protected:
    void TearDown() override
    {
        // Deletes the choice boxes a test left open, one after another, until the focus is
        // elsewhere or on the grid. The grid can match the cast too, but it goes with the view
        // that is closed below and must not be deleted here.
        while (auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus()))
            if (box != AppLibraryGrid())
                delete box;
            else
                break;
        // The view is closed while the system still exists, before the base fixture takes it down.
        system->SetView(nullptr);
        FlashCountingTest::TearDown();
    }
    void SetSort(int mode)
    {
        // The sort mode sits in the two lowest bits and the other flags are kept. A mode above 3
        // would spill into them.
        system->settings.homeFlags = (system->settings.homeFlags & ~3u) | std::uint32_t(mode);
    }
    bool Open() { return system->SetView(SystemViewEntry(SystemViewAppLibrary)) && AppLibraryGrid(); }
    // A grid item is not an index into the display array; VisibleAppAt translates it. A negative
    // answer gives null, so callers must be ready for that.
    CApp *ItemApp(int item)
    {
        const int i = VisibleAppAt(item);
        return i >= 0 ? AppDisplayArray()[std::size_t(i)].app : nullptr;
    }
    // An item without an app gives -1, so a list that is too short fails the comparison instead of
    // following a null pointer.
    std::vector<int> ShownNumbers(int n)
    {
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            out.push_back(ItemApp(i) ? ItemApp(i)->Number() : -1);
        return out;
    }
    // Goes straight to the grid and past the event queue, so the library must be open.
    void Pointer(int type, int x, int y, int a = 0, int b = 0)
    {
        TEvent event;
        event.type = type;
        event.x = std::int16_t(x);
        event.y = std::int16_t(y);
        event.a = std::int16_t(a);
        event.b = std::int16_t(b);
        AppLibraryGrid()->OnPointer(&event, false);
    }
    // The middle of grid item n (four columns of 80, rows of 66 under the title).
    static int ItemX(int n) { return 1 + (n % 4) * 80 + 40; }
    // Item 5 is the second column of the second row: x = 1 + 80 + 40 = 121 and y = 21 + 66 + 33 =
    // 120.
    static int ItemY(int n) { return 21 + (n / 4) * 66 + 33; }
    // Saves the built-in app of this number under a new name; the test for built-in passes over
    // copies that share the number. The pointer returned is the app SaveAs was called on, which
    // carries the new name from then on, while a built-in app of the old name remains in the list.
    CApp *CopyOf(int number, const char16_t *name)
    {
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == number && system->apps[i]->IsBuiltIn()) {
                CApp *app = system->apps[i];
                EXPECT_TRUE(app->SaveAs(name, int(i), 0));
                return app;
            }
        return nullptr;
    }
};

TEST_F(AppLibrary, StartingTheThirdAppInChronologicalOrderMakesItFirst)
{
    SetSort(AppSortChronological);
    ASSERT_TRUE(Open());
    EXPECT_EQ(AppLibraryGrid()->Selection(), AppItemIndex(system->currentApp));
    EXPECT_EQ(VisibleAppCount(), AppCount);
    // Kept as a pointer, because item 2 is another app once the start has changed the order.
    CApp *third = ItemApp(2);
    ASSERT_NE(third, nullptr);
    AppLibraryGrid()->SetSelection(2);
    StartSelectedApp();
    EXPECT_EQ(system->apps[0], third);
    EXPECT_EQ(system->currentApp, third);
    // Closing and opening again shows the library with the new order and the new current app.
    system->SetView(nullptr);
    ASSERT_TRUE(Open());
    EXPECT_EQ(ItemApp(0), third);
    EXPECT_EQ(AppLibraryGrid()->Selection(), 0) << "the current app is selected";
}

TEST_F(AppLibrary, TheSortModesOrderTheDisplayArray)
{
    SetSort(AppSortFixed);
    ASSERT_TRUE(Open());
    // The index of a display entry leads to its place in appOrder. The comparison is strict, as no
    // two apps may share a place.
    for (int i = 1; i < VisibleAppCount(); ++i)
        EXPECT_LT(system->appOrder[AppDisplayArray()[std::size_t(i - 1)].index],
                  system->appOrder[AppDisplayArray()[std::size_t(i)].index]);
    EXPECT_EQ(ShownNumbers(3), (std::vector<int>{AppFunction, AppVezuzuzaVaruzede, AppGeometry}));

    // Sort: Chronologically, Alphabetically, Fixed; the current mode highlighted.
    OpenSortChoice();
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Count(), 3);
    EXPECT_EQ(box->Selection(), 2);
    // Remembered by pointer, since its item number changes with the sort.
    CApp *selected = SelectedApp();
    box->SetSelection(1);
    // Moving the selection only highlights an entry; this event is what applies the choice.
    box->SendEvent(kChooseEventChoose, 1);
    EXPECT_EQ(SortMode(), AppSortAlphabetical);
    for (int i = 1; i < VisibleAppCount(); ++i)
        EXPECT_LE(CompareTextNoCase(ItemApp(i - 1)->GetName(), ItemApp(i)->GetName()), 0);
    EXPECT_EQ(SelectedApp(), selected) << "the selected app stays selected";
    ChooseSortItem(0);
    EXPECT_EQ(SortMode(), AppSortChronological);
    EXPECT_EQ(ItemApp(0), system->apps[0]);
}

TEST_F(AppLibrary, ChineseOffersTwoSortItemsAndNeverSortsAlphabetically)
{
    system->settings.language = LanguageChineseSimplified;
    SetSort(AppSortAlphabetical);
    // The stored setting is still alphabetical; it is SortMode that answers Fixed for this
    // language.
    EXPECT_EQ(SortMode(), AppSortFixed);
    ASSERT_TRUE(Open());
    EXPECT_EQ(ShownNumbers(2), (std::vector<int>{AppFunction, AppVezuzuzaVaruzede}));
    OpenSortChoice();
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Count(), 2);
    EXPECT_EQ(box->Selection(), 1) << "Fixed";
    EXPECT_EQ(std::u16string(box->GetEntryText(1)), u"Fixed");
    // Entry 1 is Fixed here but Alphabetically in the longer list, so the entry number has to be
    // translated before it is stored.
    box->SendEvent(kChooseEventChoose, 1);
    EXPECT_EQ(system->settings.homeFlags & 3u, std::uint32_t(AppSortFixed));
    ChooseSortItem(0);
    EXPECT_EQ(SortMode(), AppSortChronological);
    ChooseSortItem(2);   // no third item
    EXPECT_EQ(SortMode(), AppSortChronological);
}

TEST_F(AppLibrary, ALongPressThenADragSwapsTwoAppsInTheFixedOrder)
{
    SetSort(AppSortFixed);
    system->linkMode = 1;   // DeziZezavure dimmed
    ASSERT_TRUE(Open());
    CApp *first = ItemApp(0);
    CApp *second = ItemApp(1);
    Pointer(kEventFingerDown, ItemX(0), ItemY(0));
    Pointer(kEventLongPress, ItemX(0), ItemY(0));
    EXPECT_EQ(MovedItem(), 0);
    // The offset of 80 is one column, which carries the held app from item 0 to item 1. Its
    // neighbour takes the free place, and both the moved item and the selection follow the app.
    Pointer(kEventDrag, 30, 0, ItemX(1) - ItemX(0), 0);
    EXPECT_EQ(ItemApp(0), second);
    EXPECT_EQ(ItemApp(1), first);
    EXPECT_EQ(MovedItem(), 1);
    EXPECT_EQ(AppLibraryGrid()->Selection(), 1);
    const int dimmed = AppItemIndex(system->FindApp(u"DeziZezavure"));
    ASSERT_GE(dimmed, 0);
    EXPECT_TRUE(AppDimmed(ItemApp(dimmed)));
    SavePng("app_library.png");
    Pointer(kEventFingerUp, ItemX(1), ItemY(1));
    // -1 means that no item is being moved.
    EXPECT_EQ(MovedItem(), -1);

    // The dimmed app cannot be started.
    AppLibraryGrid()->SetSelection(dimmed);
    const CApp *current = system->currentApp;
    StartSelectedApp();
    // The refusal shows as one flash, with the current app unchanged.
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(system->currentApp, current);

    // Not in another order.
    ChooseSortItem(0);
    // The same press and hold as before, now in chronological order, must not pick up an item.
    Pointer(kEventFingerDown, ItemX(0), ItemY(0));
    Pointer(kEventLongPress, ItemX(0), ItemY(0));
    EXPECT_EQ(MovedItem(), -1);
}

TEST_F(AppLibrary, DeletingAllAppsLeavesTheEighteenBuiltInAppsReset)
{
    CApp *copy = CopyOf(AppFunction, u"MyFunc");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(system->settings.appCount, std::uint32_t(AppCount + 1));
    SetSort(AppSortChronological);
    ASSERT_TRUE(Open());
    EXPECT_EQ(VisibleAppCount(), AppCount + 1);
    Key(55);   // Shift Esc
    ASSERT_NE(dynamic_cast<CMessageBox *>(g_desktop->Focus()), nullptr);
    // CloseMessage also confirms the box besides returning its text: the copy is already gone in
    // the checks that follow.
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to delete all apps?");
    EXPECT_EQ(system->settings.appCount, std::uint32_t(AppCount));
    for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
        EXPECT_TRUE(system->apps[i]->IsBuiltIn());
    EXPECT_EQ(VisibleAppCount(), AppCount);
    EXPECT_EQ(system->FindApp(u"MyFunc"), nullptr);
    // The copy's file has to go as well, not only its entry in the list.
    EXPECT_TRUE(FileBytes("MyFunc.vexaapp").empty());
}

TEST_F(AppLibrary, BackspaceAsksToResetABuiltInAppOrDeleteACopy)
{
    CApp *copy = CopyOf(AppPolar, u"Rose");
    ASSERT_NE(copy, nullptr);
    SetSort(AppSortChronological);
    ASSERT_TRUE(Open());
    AppLibraryGrid()->SetSelection(AppItemIndex(copy));
    Key(kKeyBackspace);
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), u"Are you sure you want to delete this app?");
    // Cancelling must leave the copy in place, so that the second Backspace can ask again.
    MessageBoxCancel();
    EXPECT_EQ(system->AppIndex(copy) >= 0, true);
    Key(kKeyBackspace);
    MessageBoxOk();
    // Looked up by name, because the pointer to the copy may not be used once the deletion is
    // confirmed.
    EXPECT_EQ(system->FindApp(u"Rose"), nullptr);
    EXPECT_EQ(VisibleAppCount(), AppCount);
    // Only built-in apps are left, so the question is now about a reset, and the count must stay
    // as it is.
    AppLibraryGrid()->SetSelection(0);
    Key(kKeyBackspace);
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to reset this app?");
    EXPECT_EQ(system->settings.appCount, std::uint32_t(AppCount));
}

TEST_F(AppLibrary, WithEveryAppDisabledTheLibraryFlashesAndDoesNotOpen)
{
    ExamConfig config;
    config.Init(u"t");
    // Each built-in app is switched off through the exam bit of its class; copies have a feature
    // of their own, disabled after the loop.
    for (int n = 0; n < AppCount; ++n)
        config.SetDisabled(AppTableEntry(n)->appClass->examBit, true);
    config.SetDisabled(ExamFeatureAppCopies, true);
    system->examState.active = 1;
    // The system works from its own copy of the features, so they are filled in after the last
    // SetDisabled.
    std::copy(std::begin(config.features), std::end(config.features), system->examState.features);
    system->SetView(SystemViewEntry(SystemViewAppLibrary));
    EXPECT_EQ(AppLibraryGrid(), nullptr);
    EXPECT_GE(flashes, 1);
    EXPECT_EQ(VisibleAppCount(), 0);
    // Exam mode ends here so that the fixture closes down outside it.
    system->examState.active = 0;
}

TEST_F(AppLibrary, SaveCopiesTheSelectedAppUnderANewName)
{
    SetSort(AppSortChronological);
    ASSERT_TRUE(Open());
    AppLibraryGrid()->SetSelection(AppItemIndex(system->FindApp(u"Polar")));
    CApp *polar = SelectedApp();
    SaveSelectedCopy();
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(FieldText(0), u"Polar");
    // Function is the name of a built-in app, so the first attempt is refused and the form stays
    // open for a second one.
    Form()->SetFieldText(0, u"Function");
    Form()->Close(true);
    EXPECT_EQ(CloseMessage(), u"Name already in use");
    ASSERT_NE(Form(), nullptr) << "the form stays";
    Form()->SetFieldText(0, u"Spiral");
    Form()->Close(true);
    EXPECT_EQ(Form(), nullptr);
    // The selected app itself takes the new name, so the pointer now leads to the copy. The count
    // grows by one because a built-in Polar stays in the list.
    EXPECT_EQ(std::u16string(polar->Name()), u"Spiral");
    EXPECT_EQ(SelectedApp(), polar);
    EXPECT_EQ(system->currentApp, polar);
    EXPECT_EQ(VisibleAppCount(), AppCount + 1);
}

} // namespace
