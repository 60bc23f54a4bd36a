/*
 * Exercises the root window under a simulated host: key repeat, screen freezing and resizing, the
 * clock and cursor timers, focus changes, annunciators and global menu keys. Time stands still
 * until a test advances it and then runs the due timers, which lets the checks name exact
 * milliseconds. Drawing is verified by reading pixels from the desktop's buffers, where the
 * visible screen and the drawing target differ while the screen is frozen. Tests that replace UI
 * service callbacks save the whole set first and put it back at the end.
 */
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Desktop : public FakeHostTest {
protected:
    // The event loop's timer pass after the clock moved on.
    void Run(std::uint64_t ms)
    {
        // Advancing the clock fires nothing by itself; callbacks run in RunDue(), so this order
        // matters.
        Advance(ms);
        timers->RunDue();
    }
};

// Global because the repeat callback is a plain function with no state of its own. The test clears
// it before use.
std::vector<std::uint64_t> g_repeatTimes;

int CountRepeat(Cwindow *, int, int) 
{
    g_repeatTimes.push_back(TFakeTime::ticks);
    return 1;
}

} // namespace

TEST_F(Desktop, KeyRepeatAfter500ThenEvery200WhileTheKeyIsDown)
{
    Cwindow editor(desktop.get(), 0, 0, 100, 100);
    g_repeatTimes.clear();
    TEvent key;
    key.type = kEventKey;
    key.key = 51 + 8;   // shifted Right: key index 8
    // Repeating depends on this bit, whose position is the key index without the shift offset of
    // 51.
    SetKeysDown(std::uint64_t(1) << 8);
    std::uint64_t start = TFakeTime::ticks;
    ASSERT_TRUE(FocusWithKeyRepeat(key, &editor, CountRepeat, 0));
    ASSERT_EQ(g_repeatTimes.size(), 1u) << "the first call runs inside SetFocus";
    // Ten steps of 100 ms reach 1000 ms, so the next call would be due at 1100.
    for (int i = 0; i < 10; ++i)
        Run(100);
    // Calls at 0, 500, 700, 900.
    EXPECT_EQ(g_repeatTimes, (std::vector<std::uint64_t>{start, start + 500, start + 700, start + 900}));
    SetKeysDown(0);
    // Cleared so that the check below sees the desktop set it again. The following 200 ms pass the
    // time of the next repeat, which must find the key released and stop the timer instead of
    // calling back.
    desktop->flags &= ~kDesktopUnchanged;
    Run(200);
    EXPECT_EQ(g_repeatTimes.size(), 4u);
    EXPECT_EQ(desktop->RepeatTimer(), 0);
    EXPECT_TRUE(desktop->flags & kDesktopUnchanged) << "released: the screen is unchanged";
}

TEST_F(Desktop, FreezeAndUnfreezeCopyOnlyTheWindow)
{
    // Covers x 50 to 149 and y 40 to 99, so (149, 99) is its last pixel and row 100 lies just
    // outside.
    Cwindow form(desktop.get(), 50, 40, 100, 60);
    EXPECT_TRUE(desktop->FreezeScreen());
    EXPECT_FALSE(desktop->FreezeScreen()) << "already frozen";
    desktop->Rect(0, 0, 320, 240, 0x001F, 0x001F);   // around the form, off screen
    form.Rect(0, 0, 100, 60, 0x001F, 0x001F);
    // While frozen, the visible buffer is a different one from the buffer that drawing goes to.
    const std::uint16_t *screen = desktop->ScreenPixels();
    EXPECT_EQ(screen[0], 0x7FFF) << "the screen keeps its picture while frozen";
    EXPECT_TRUE(desktop->FlushWindow(&form));
    EXPECT_EQ(screen[45 * kScreenWidth + 60], 0x001F) << "flushed window area";
    EXPECT_TRUE(desktop->UnfreezeScreen(&form, true));
    // Drawing goes straight to the visible buffer again.
    EXPECT_EQ(desktop->pixels, screen);
    EXPECT_EQ(screen[0], 0x7FFF) << "drawing outside the window never reaches the screen";
    EXPECT_EQ(screen[99 * kScreenWidth + 149], 0x001F);
    EXPECT_EQ(screen[100 * kScreenWidth + 149], 0x7FFF) << "bottom edge is outside";
    // With nothing frozen any more, both calls report false.
    EXPECT_FALSE(desktop->UnfreezeScreen(&form, true));
    EXPECT_FALSE(desktop->FlushWindow(&form));
}

TEST_F(Desktop, ResizeAndMoveToReallocateTheOwnScreen)
{
    // Every case starts from a 320 x 240 screen with a blue pixel at (5, 5).
    struct TCase {
        const char *name;
        bool useMoveTo, frozen;
        int w, h;
        bool keepsPixel;
    };
    const TCase cases[] = {
        {"grow", false, false, 400, 300, true},   {"shrink", false, false, 100, 50, true},
        {"move and grow", true, false, 330, 250, true},
        {"grow while frozen", false, true, 640, 480, true},
        {"too small for the pixel", true, false, 4, 4, false},
        {"to nothing", false, false, 0, 0, false},
    };
    for (const TCase &c : cases) {
        CDesktop screen(kScreenWidth, kScreenHeight);
        screen.SetPixel(5, 5, 0x001F);
        if (c.frozen) {
            ASSERT_TRUE(screen.FreezeScreen()) << c.name;
        }
        // Both calls take the new size first; MoveTo() gets the origin after it.
        bool changed = c.useMoveTo ? screen.MoveTo(c.w, c.h, 0, 0) : screen.Resize(c.w, c.h);
        EXPECT_TRUE(changed) << c.name;
        EXPECT_EQ(screen.width, c.w) << c.name;
        EXPECT_EQ(screen.height, c.h) << c.name;
        // A size of nothing leaves no buffer at all, so the drawing checks below would have
        // nothing to work on.
        if (c.w == 0) {
            EXPECT_EQ(screen.ScreenPixels(), nullptr) << c.name;
            continue;
        }
        // GetPixel() answers 0x8000 for a point outside the screen, as in the 4 x 4 case where (5,
        // 5) no longer exists.
        EXPECT_EQ(screen.GetPixel(5, 5), c.keepsPixel ? 0x001F : 0x8000) << c.name;
        // The whole new area can be drawn (ASan sees any write past the buffer).
        screen.Rect(0, 0, c.w, c.h, 0x03E0, 0x03E0);
        EXPECT_EQ(screen.GetPixel(c.w - 1, c.h - 1), 0x03E0) << c.name;
        if (c.frozen) {
            EXPECT_EQ(screen.ScreenPixels()[0], 0x7FFF) << c.name << ": the screen stays put";
            EXPECT_TRUE(screen.UnfreezeScreen(&screen, true)) << c.name;
            // The visible buffer must have the new size and row length too: at 640 x 480 the last
            // pixel is index 479 * 640 + 639 = 307199.
            EXPECT_EQ(screen.ScreenPixels()[(c.h - 1) * c.w + c.w - 1], 0x03E0) << c.name;
        }
    }
}

TEST_F(Desktop, ClockFiresOnMinuteBoundaries)
{
    // At 42.250 s into the minute, 60000 - 42250 = 17750 ms remain.
    TFakeTime::local = {2024, 3, 15, 12, 0, 42, 250};
    desktop->StartClockTimer();
    ASSERT_NE(desktop->ClockTimer(), 0);
    EXPECT_EQ(timers->NextDue(), 17750) << "to the next full minute, not 60 s";
    Advance(17750);
    // The tick count and the local time are separate fakes, so both have to be moved to the same
    // moment.
    TFakeTime::local = {2024, 3, 15, 12, 1, 0, 0};
    desktop->flags &= ~(kDesktopUnchanged | kDesktopClockDue);
    timers->RunDue();
    EXPECT_TRUE(desktop->flags & kDesktopClockDue);
    // The timer fired exactly on the minute, so the next one is a full minute away.
    EXPECT_EQ(timers->NextDue(), 60000);
    desktop->KillRefreshTimer();
    EXPECT_EQ(desktop->ClockTimer(), 0);
    // -1 means that no timer is left waiting.
    EXPECT_EQ(timers->NextDue(), -1);
}

TEST_F(Desktop, FlashForbiddenLeavesTheScreenAsItWas)
{
    Cwindow view(desktop.get(), 0, 0, 320, 240);
    view.Rect(0, 0, 320, 240, 0x1234, 0x1234);
    std::vector<std::uint16_t> before = Snapshot(*desktop);
    FlashForbidden();   // no input source: returns at once
    EXPECT_EQ(FirstDifference(Snapshot(*desktop), before, kScreenWidth), "");
    queue->SetInputSource(true);
    // The queued key is what ends the flash; without one the wait would depend on a clock that
    // nobody advances here.
    queue->Post(nullptr, kEventKey, 30);
    FlashForbidden();   // a key already queued ends the wait at once
    EXPECT_EQ(queue->Count(), 1) << "the key stays queued";
    EXPECT_EQ(FirstDifference(Snapshot(*desktop), before, kScreenWidth), "");
}

TEST_F(Desktop, CursorBlinksAndRestoresPixels)
{
    Cwindow editor(desktop.get(), 10, 10, 100, 30);
    editor.Rect(0, 0, 100, 30, 0x7FFF, 0x7FFF);
    desktop->SetFocus(&editor);
    desktop->ShowCursor(5, 2, 10, false);
    EXPECT_NE(desktop->BlinkTimer(), 0);
    // The cursor position is relative to the window: (5, 2) in a window at (10, 10) is pixel (15,
    // 12) of the desktop.
    EXPECT_EQ(desktop->pixels[12 * kScreenWidth + 15], ThemeColour(kThemeText));
    Run(500);
    EXPECT_EQ(desktop->pixels[12 * kScreenWidth + 15], 0x7FFF) << "blinked off";
    Run(500);
    EXPECT_EQ(desktop->pixels[12 * kScreenWidth + 15], ThemeColour(kThemeText));
    // Erased while visible, so the covered pixels have to be put back as well as the timer
    // stopped.
    desktop->EraseCursor();
    EXPECT_EQ(desktop->pixels[12 * kScreenWidth + 15], 0x7FFF);
    EXPECT_EQ(desktop->BlinkTimer(), 0);
}

TEST_F(Desktop, RefusedFocusChangesKeepTheOldFocus)
{
    Cwindow a(desktop.get(), 0, 0, 10, 10), b(desktop.get(), 0, 0, 10, 10);
    desktop->SetFocus(&a);
    // The hook is asked both when a window gains and when it loses the focus, and returning false
    // refuses.
    a.focusHook = [](Cwindow *, bool gaining) { return gaining; };   // refuses to let go
    EXPECT_FALSE(desktop->SetFocus(&b));
    EXPECT_EQ(desktop->Focus(), &a);
    // Cleared so that the second attempt depends on the other window's refusal alone.
    a.focusHook = nullptr;
    b.focusHook = [](Cwindow *, bool gaining) { return !gaining; };  // refuses to take it
    EXPECT_FALSE(desktop->SetFocus(&b));
    EXPECT_EQ(desktop->Focus(), &b) << "the focus has moved all the same";
}

TEST_F(Desktop, AnnunciatorsFollowTheKeyboardAndAreReported)
{
    // Static so that the lambda without captures can read it.
    static int state = 0;
    TUiServices saved = UiServices();
    UiServices().keyboardState = [] { return state; };
    struct TCase {
        int keyboard;
        int annunciators;
    };
    // Lower case replaces the alpha indicator 0x4 with 0x8; adding shift turns it back to 0x4
    // beside the shift indicator 0x1.
    const TCase cases[] = {{0, 0},
                           {kKeyboardShift, 0x1},
                           {kKeyboardAlpha, 0x4},
                           {kKeyboardAlpha | kKeyboardLowerCase, 0x8},
                           {kKeyboardAlpha | kKeyboardLowerCase | kKeyboardShift, 0x1 | 0x4}};
    for (const TCase &c : cases) {
        state = c.keyboard;
        desktop->PaintTree();
        EXPECT_EQ(desktop->Annunciators(), c.annunciators) << "keyboard " << c.keyboard;
        // Passing -1 reads back the last reported state.
        EXPECT_EQ(SetAnnunciators(-1), c.annunciators) << "reported to the host";
    }
    UiServices() = saved;
}

TEST_F(Desktop, GlobalMenuKeysOpenTheirMenus)
{
    static int opened = 0;
    TUiServices saved = UiServices();
    UiServices().openCharChooser = [] { opened = 65; };
    TEvent key;
    key.type = kEventKey;
    key.key = 65;
    EXPECT_TRUE(HandleGlobalMenuKey(key));
    EXPECT_EQ(opened, 65);
    key.key = 14;
    EXPECT_TRUE(HandleGlobalMenuKey(key)) << "taken even while nothing is installed";
    // Key 13 belongs to no global menu and must be left for other handlers.
    key.key = 13;
    EXPECT_FALSE(HandleGlobalMenuKey(key));
    UiServices() = saved;
}
