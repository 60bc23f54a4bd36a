// The title bar's status blocks and battery, the status detail area and the
// month calendar, driven by taps and keys.
#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/title_popups.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/title_images.h"
#include "tests/Tamsk/ui/standard_windows_fixture.h"
#include "tests/Tamsk/ui/ui_test_support.h"

namespace {

// The host functions in SetUp are lambdas without captures, so the level they report has to be
// static. It outlives a test, which is why SetUp puts it back to 100.
struct TBattery {
    static inline int percent = 100;
};

// Tests draw into the view or open popups on the desktop, then read the desktop's pixels or the
// focused window. Clock and battery level come from fakes, so the results do not depend on the
// machine.
class TitleBarTest : public StandardWindowsTest {
protected:
    void SetUp() override
    {
        StandardWindowsTest::SetUp();
        THostSource source;
        source.ticks = [] { return TFakeTime::ticks; };
        source.localTime = [](TLocalTime &now) { now = TFakeTime::local; };
        source.batteryPercent = [] { return TBattery::percent; };
        SetHostSource(source);
        TBattery::percent = 100;
    }
    // Pixels of a colour inside a rectangle of the screen.
    int Count(int x0, int y0, int w, int h, std::uint16_t colour)
    {
        int n = 0;
        for (int j = y0; j < y0 + h; ++j)
            for (int i = x0; i < x0 + w; ++i)
                n += desktop->Row(j)[i] == colour;
        return n;
    }
    // A pixel of the band image that no mark covers: the bar's bottom-left lines.
    bool BandAt(int x)
    {
        return desktop->Row(18)[x] == ThemeColour(kThemeText) &&
               desktop->Row(19)[x] == ThemeColour(kThemeGrey);
    }
    // Sends Escape to the focused window until the view has the focus or nothing has. The loop
    // ends only if OnEscape makes a window give up the focus.
    void CloseAll()
    {
        while (Focus() && Focus() != view.get())
            Focus()->OnEscape(Focus());
    }
    void TearDown() override
    {
        // Open popups are closed before the base fixture is torn down, because CloseAll still
        // needs the view to know when to stop.
        CloseAll();
        StandardWindowsTest::TearDown();
    }
};

TEST_F(TitleBarTest, FullBarWithoutStatusArgumentButNotAt319)
{
    view->Rect(0, 0, 320, 219, 0x7FFF, 0x7FFF);
    DrawTitleBar(view.get(), 0, 0, 320, u"Home", nullptr, false);
    // The clock block shows the battery's green bar and the status block its band.
    EXPECT_GT(Count(281, 0, 39, 20, BatteryBarColour(11)), 0);
    EXPECT_TRUE(BandAt(5));
    view->Rect(0, 0, 320, 219, 0x7FFF, 0x7FFF);
    // 319 is one short of the full width, and the clock block is left out.
    DrawTitleBar(view.get(), 0, 0, 319, u"Home", nullptr, false);
    EXPECT_EQ(Count(281, 0, 39, 20, BatteryBarColour(11)), 0);
    // Out-of-range arguments become 0: the bar is drawn at the edge with no width.
    view->Rect(0, 0, 320, 219, 0x7FFF, 0x7FFF);
    DrawTitleBar(view.get(), -5, 500, 321, u"Home", nullptr, false);
    EXPECT_EQ(Count(0, 0, 320, 20, 0x7FFF), 320 * 20);
}

TEST_F(TitleBarTest, BatteryBarsAndTheOneWarning)
{
    struct TCase {
        int percent, height;
        std::uint16_t colour;
    };
    // The heights agree with percent * 11 / 100 rounded to the nearest whole number: 25 gives 2.75
    // and so 3, 55 gives 6.05 and so 6. The colour is chosen by the height, not by the percentage.
    const TCase cases[] = {{100, 11, 0x0200}, {55, 6, 0x0200}, {25, 3, 0x7725}, {10, 1, 0x7C00}};
    for (const TCase &c : cases) {
        EXPECT_EQ(BatteryBarHeight(c.percent), c.height) << c.percent;
        EXPECT_EQ(BatteryBarColour(c.height), c.colour) << c.percent;
    }
    TBattery::percent = 55;
    view->Rect(0, 0, 320, 219, 0x7FFF, 0x7FFF);
    DrawTitleBattery(view.get(), 320, 0);
    EXPECT_EQ(Count(314, 0, 3, 20, 0x0200), 3 * 6);
    EXPECT_EQ(Focus(), view.get()) << "no warning above 20 %";

    // 20 is the boundary itself and already warns.
    TBattery::percent = 20;
    DrawTitleBattery(view.get(), 320, 0);
    auto *box = dynamic_cast<CMessageBox *>(Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), u"Low battery. Please connect calculator to power source.");
    Key(kKeyEnter);
    // The level is still 20, so a second box would open here if the first warning were not
    // remembered.
    DrawTitleBattery(view.get(), 320, 0);
    EXPECT_EQ(Focus(), view.get()) << "warned once";
}

TEST_F(TitleBarTest, TapOnTheClockOpensTheDetailAreaThenTheCalendar)
{
    CTitle title(view.get(), 0, 0, 320, u"Settings", nullptr);
    // x 300 lies in the clock block, which the first test looks for in columns 281 to 319.
    Tap(&title, 300, 5);
    auto *area = dynamic_cast<CTitleDetailArea *>(Focus());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->x + area->width, 322);
    EXPECT_EQ(queue->PopupCount(), 1);
    EXPECT_TRUE(g_timers->IsActive(area->TimerId()));
    SavePng("std_title_detail_area.png");
    // A tap on the time gives way to the calendar at the same right edge.
    Tap(area, 40, 10);
    auto *calendar = dynamic_cast<CTitleCalendar *>(Focus());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->x + calendar->width, 322);
    EXPECT_EQ(queue->PopupCount(), 1);
    // A tap elsewhere closes it and reaches the view.
    Tap(view.get(), 10, 150);
    EXPECT_EQ(Focus(), view.get());
    EXPECT_EQ(view->taps, 1);
    EXPECT_EQ(queue->PopupCount(), 0);
}

TEST_F(TitleBarTest, DetailAreaButtons)
{
    // Static because the service lambdas capture nothing; through these variables the test sees
    // what the buttons ask for.
    static int mode = 0, homeKeys = 0, page = 0;
    static bool homeAllowed = true;
    UiServices().angleMode = [] { return mode; };
    UiServices().setAngleMode = [](int m) { mode = m; };
    UiServices().returnToHome = [] { return homeAllowed; };
    UiServices().simulateKey = [](int code) { homeKeys += code == 56; };
    UiServices().isSystemView = [](int v) { return v == 1; };
    UiServices().showFormPage = [](int p) {
        page = p;
        return true;
    };
    OpenTitleDetailArea(desktop.get(), 320, 0);
    Tap(Focus(), 60, 50);   // degrees
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(Focus(), view.get());
    OpenTitleDetailArea(desktop.get(), 320, 0);
    Tap(Focus(), 125 - 20, 40);   // the settings corner
    EXPECT_EQ(homeKeys, 1);
    EXPECT_EQ(page, 3);
    homeAllowed = false;
    // s_flashes is a running count, so the test compares it with its earlier value. When the
    // return home is refused, one flash is added and the area still closes.
    int flashes = s_flashes;
    OpenTitleDetailArea(desktop.get(), 320, 0);
    Tap(Focus(), 125 - 20, 40);
    EXPECT_EQ(s_flashes, flashes + 1);
    EXPECT_EQ(Focus(), view.get());
}

TEST_F(TitleBarTest, CalendarStaysWithinItsRange)
{
    // Both the fake clock and the set date give 20 October 1582, so today lies in the first month
    // the calendar allows.
    TFakeTime::local = {1582, 10, 20, 12, 0, 0, 0};
    SetDate(1582, 10, 20);
    OpenTitleCalendar(desktop.get(), 320, 0);
    auto *calendar = dynamic_cast<CTitleCalendar *>(Focus());
    ASSERT_NE(calendar, nullptr);
    // A month back would be September 1582, before the range, so the selection stops at the first
    // day allowed, 15 October, where the Gregorian calendar begins.
    Tap(calendar, 17, 10);   // "<"
    EXPECT_EQ(calendar->Selected().year, 1582);
    EXPECT_EQ(calendar->Selected().month, 10);
    EXPECT_EQ(calendar->Selected().day, 15);
    calendar->SelectDate({9999, 12, 20});
    Tap(calendar, 173, 10);   // ">"
    EXPECT_EQ(calendar->Selected().year, 9999);
    EXPECT_EQ(calendar->Selected().month, 12);
    // A step back onto a missing day takes the month's last day.
    calendar->SelectDate({2024, 3, 31});
    // 31 February does not exist, and 2024 is a leap year, so the day becomes 29.
    calendar->StepMonths(-1);
    EXPECT_EQ(calendar->Selected().month, 2);
    EXPECT_EQ(calendar->Selected().day, 29);
    // Keys move by days and weeks; the month name goes back to today.
    Key(kKeyDown);
    // 29 February plus 7 days is 7 March, so the step crosses the end of the month.
    EXPECT_EQ(calendar->Selected().month, 3);
    EXPECT_EQ(calendar->Selected().day, 7);
    Key(kKeyLeft);
    EXPECT_EQ(calendar->Selected().day, 6);
    Tap(calendar, 96, 10);
    EXPECT_EQ(calendar->Selected().year, 1582);
    Key(42);
    EXPECT_EQ(Focus(), view.get()) << "any other key closes it";
}

TEST_F(TitleBarTest, MondayFirstGridAndDrags)
{
    static int clock = 1 << 3;   // Monday first
    UiServices().clockByte = [] { return clock; };
    OpenTitleCalendar(desktop.get(), 320, 0);
    auto *calendar = dynamic_cast<CTitleCalendar *>(Focus());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->FirstWeekday(), 1);
    // March 2024 begins on a Friday: the grid starts on Monday 26 February.
    TCalendarDate first = calendar->CellDate(0, 0);
    // In a Monday-first grid Friday is column 4, so four February days come before 1 March: 26,
    // 27, 28 and 29.
    EXPECT_EQ(first.month, 2);
    EXPECT_EQ(first.day, 26);
    TBcdReal date;
    DayNumberToDateReal(DayNumber(first.day, first.month, first.year, IsLeapYear(first.year)),
                        &date, 0);
    EXPECT_EQ(DayOfWeek(&date, 0), 1);
    // A tap on a cell selects its day.
    Tap(calendar, 17 + 26 * 4, calendar->CellTop(0) + 5);
    // Columns are 26 pixels apart, so x 17 + 104 = 121 falls in column 4, the Friday of 1 March.
    EXPECT_EQ(calendar->Selected().day, 1);
    SavePng("std_title_calendar.png");
    // A drag to the left by more than a sixth of the width: a month forward.
    TouchTracker(0).startX = 100;
    // The drag goes from 100 to 60, which is 40 pixels to the left. Once the month has changed,
    // the start moves to 60, so the next drag is measured from there and the same movement does
    // not count twice.
    Tap(calendar, 60, 60, kEventDrag, -40);
    EXPECT_EQ(calendar->Selected().month, 4);
    EXPECT_EQ(TouchTracker(0).startX, 60);
    Tap(calendar, 60, 60, kEventDrag, 10);
    EXPECT_EQ(calendar->Selected().month, 4) << "too short";
}

TEST_F(TitleBarTest, ExamBandAndAlphaMarkPng)
{
    static bool exam = true;
    UiServices().examActive = [] { return exam; };
    TKeyboardModifiers modifiers;
    modifiers.alpha = true;
    SetKeyboardModifiers(modifiers);
    CTitle title(view.get(), 0, 0, 320, u"Exam Title", nullptr);
    view->Rect(0, 0, 320, 219, 0x7FFF, 0x7FFF);
    title.Paint();
    // Rows of the band image are 280 pixels long, so row 5, column 100 is element 5 * 280 + 100 =
    // 1500. Exam mode takes image 2 here and keeps image 0 near the edge.
    EXPECT_EQ(desktop->Row(5)[100], TitleBandImage(2)->pixels[5 * 280 + 100]) << "orange in exam mode";
    EXPECT_EQ(desktop->Row(5)[3], TitleBandImage(0)->pixels[5 * 280 + 3]) << "never orange at the sides";
    std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "std_title_bar.png");
    ASSERT_TRUE(test_support::WriteRgb555Png(path, desktop->pixels, 320, 40, desktop->stride));
}

TEST_F(TitleBarTest, AlphaMarkFollowsShiftLockCaseAndCas)
{
    struct TCase {
        bool shift, lock, lower, cas;
        const char16_t *mark;
    };
    // The rows follow one rule: lowerCase or CAS gives small letters, and Shift turns the case
    // round. The arrow appears for a lock without Shift; otherwise the ellipsis is used. In the
    // third row lowerCase and CAS both ask for small letters, and Shift turns them into capitals.
    const TCase cases[] = {
        {true, true, true, false, u"A\u2026Z"},   {true, true, false, false, u"a\u2026z"},
        {true, false, true, true, u"A\u2026Z"},   {false, true, true, false, u"\u2B06az"},
        {false, true, false, false, u"\u2B06AZ"}, {false, true, false, true, u"\u2B06az"},
        {false, false, false, false, u"A\u2026Z"}, {false, false, false, true, u"a\u2026z"},
    };
    static bool cas = false;
    static int keyboard = 0;
    UiServices().casViewShown = [] { return cas; };
    UiServices().keyboardState = [] { return keyboard; };
    for (const TCase &c : cases) {
        cas = c.cas;
        keyboard = c.shift ? kKeyboardShift : 0;
        // With the flag left set, PaintTree could skip the painting that takes in the new Shift
        // state.
        desktop->flags &= ~kDesktopUnchanged;
        desktop->PaintTree();   // the desktop takes Shift into its annunciators
        TKeyboardModifiers modifiers;
        modifiers.alpha = true;
        modifiers.alphaLock = c.lock;
        modifiers.lowerCase = c.lower;
        SetKeyboardModifiers(modifiers);
        DrawTitleIndicators(view.get(), 0, 0);
        // The snapshot has to be taken before the reference, which is drawn over the same place.
        std::vector<std::uint16_t> got = Snapshot(*desktop);
        // The same block drawn by hand with the expected mark.
        DrawTitleBackground(view.get(), 0, 0, kTitleStatusWidth, false);
        if (c.cas)
            view->DrawText(u"CAS", 15, 10, TextOptions(127, 0, 0x7FFF, kNoColour));
        if (c.shift)
            view->DrawText(u"\u2B06S", 1, 1, TextOptions(127, 0, 0x03FF, kNoColour));
        view->DrawText(c.mark, 15, 1, TextOptions(127, 0, 0x7E80, kNoColour));
        EXPECT_EQ(FirstDifference(got, Snapshot(*desktop), desktop->width), "")
            << "shift " << c.shift << " lock " << c.lock << " lower " << c.lower << " cas " << c.cas;
    }
}

TEST_F(TitleBarTest, IconsAreDrawnAtTheirOffsets)
{
    static std::uint16_t pixels[30 * 6];
    for (std::uint16_t &p : pixels)
        p = 0x7C1F;
    static TBitmap tall;
    tall.width = 6;
    tall.height = 30;
    // The stride is in bytes: 6 pixels of 2 bytes each.
    tall.stride = 12;
    tall.pixels = pixels;
    view->Rect(0, 0, 320, 219, 0x7FFF, 0x7FFF);
    // For index 0 the callback hands over the bitmap and returns the x offset 10 in the low half
    // and the width 6 from bit 16 up. For higher indices it returns -1, meaning no icon.
    DrawTitleBar(view.get(), 0, 0, 200, u"T", [](const TBitmap **slot, int i, int) {
        if (i > 0)
            return -1;
        *slot = &tall;
        return 10 | 6 << 16;
    }, false);
    EXPECT_EQ(Count(10, 0, 6, 20, 0x7C1F), 6 * 20) << "the middle 20 rows of a tall image";
    // The same count over 40 rows shows that the 30-row image does not spill below the 20-row bar.
    EXPECT_EQ(Count(0, 0, 320, 40, 0x7C1F), 6 * 20);
}

} // namespace
