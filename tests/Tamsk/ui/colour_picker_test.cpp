// The colour picker: where the crosshair starts, moves by taps and arrows,
// what OK and every kind of cancel report, and its picture.
#include "Tamsk/ui/popups/colour_picker.h"

#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/ui/screen_hash.h"
#include "tests/Tamsk/ui/standard_windows_fixture.h"

#include <vector>

namespace {

// Screens as first looked at.
constexpr std::uint64_t kGoldenPicker = 0x4ef2a57fff9319baull;

// Static because Choice and Preview are plain functions; the test reads here what they were given.
struct TReports {
    static inline std::vector<std::uint16_t> choices, previews;
    static inline std::intptr_t data = 0;
    static inline bool pickerGone = true;
};

// Notes at the moment of the call whether a picker still has the focus, which shows if the picker
// was gone before it reported.
void Choice(std::uint16_t colour, std::intptr_t data)
{
    TReports::choices.push_back(colour);
    TReports::data = data;
    TReports::pickerGone = !dynamic_cast<CComplexColorPicker *>(g_desktop->Focus());
}

// Runs both for moves, with the picker open, and for a cancel, which passes kNoColour after the
// picker has gone.
void Preview(std::uint16_t colour, std::intptr_t data)
{
    TReports::previews.push_back(colour);
    TReports::data = data;
    TReports::pickerGone = !dynamic_cast<CComplexColorPicker *>(g_desktop->Focus());
}

class ColourPickerTest : public StandardWindowsTest {
protected:
    void SetUp() override
    {
        StandardWindowsTest::SetUp();
        TReports::choices.clear();
        TReports::previews.clear();
        TReports::data = 0;
    }
    // The caller does not delete the picker: it goes away on OK or cancel. Extra flags are added
    // after construction, so the constructor does not see them. The 42 comes back as data in both
    // callbacks.
    CComplexColorPicker *Open(std::uint16_t initial, std::uint32_t extraFlags = 0)
    {
        auto *picker = new CComplexColorPicker(desktop.get(), Choice, 42, initial, Preview);
        picker->flags |= extraFlags;
        return picker;
    }
    // A closed picker must give back three things: the focus, its place among the popups and its
    // soft menu.
    void ExpectClosed()
    {
        EXPECT_EQ(Focus(), view.get());
        EXPECT_EQ(queue->PopupCount(), 0);
        EXPECT_EQ(menu->Depth(), 0);
    }
};

TEST_F(ColourPickerTest, PaletteRunsThroughTheHuesAndLightnesses)
{
    const TBitmap &palette = ColourPalette();
    struct TCase {
        int x, y;
        std::uint16_t colour;
    };
    // Hue runs along x and comes back to red at column 127; lightness runs down y, from white in
    // row 0 to black in row 127.
    const TCase cases[] = {
        {0, 64, 0x7C00},     // red
        {127, 64, 0x7C00},   // red again
        {0, 0, 0x7FFF},      {64, 0, 0x7FFF},   {127, 0, 0x7FFF},
        {0, 127, 0x0000},    {90, 127, 0x0000},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(palette.GetPixelAt(c.x, c.y), c.colour) << c.x << "," << c.y;
    // Magenta, blue, cyan, green and yellow follow each other across the middle row.
    const std::uint16_t order[] = {0x7C1F, 0x001F, 0x03FF, 0x03E0, 0x7FE0};
    // Red fills column 0, so each colour must be found strictly to the right of the one before,
    // starting from 0.
    int previous = 0;
    for (std::uint16_t colour : order) {
        int px = -1, py = -1;
        ASSERT_TRUE(palette.FindNearestColour(colour, &px, &py));
        EXPECT_GT(px, previous) << std::hex << colour;
        EXPECT_NEAR(py, 64, 1) << std::hex << colour;
        previous = px;
    }
}

TEST_F(ColourPickerTest, CrosshairStartsOnTheInitialColour)
{
    CComplexColorPicker *picker = Open(kNoColour);
    // With no initial colour the crosshair starts in the middle of the 128 by 128 palette.
    EXPECT_EQ(picker->CrosshairX(), 64);
    EXPECT_EQ(picker->CrosshairY(), 64);
    // Centred in the area above the 21 px soft menu: x = 172 / 2 = 86 and y = 41 / 2 = 20, rounded
    // down.
    EXPECT_EQ(picker->x, (320 - 148) / 2);
    EXPECT_EQ(picker->y, (240 - 21 - 178) / 2);
    EXPECT_EQ(Focus(), picker);
    EXPECT_EQ(queue->TopPopup(), picker);
    Key(kKeyEsc);

    picker = Open(0x7FFF);
    // The column is left unchecked, since white appears in more than one.
    EXPECT_EQ(picker->CrosshairY(), 0) << "white is in row 0";
    Key(kKeyEsc);
    picker = Open(0x001F);
    EXPECT_EQ(picker->Colour(), 0x001F);
    EXPECT_EQ(picker->CrosshairY(), 64);
    Key(kKeyEsc);
    EXPECT_TRUE(TReports::choices.empty());
}

TEST_F(ColourPickerTest, TapMovesTheCrosshairAndPreviews)
{
    CComplexColorPicker *picker = Open(kNoColour);
    // The palette starts at (10, 24) inside the picker, so this tap means (-5, 6), and x is
    // clamped to 0.
    Tap(picker, 5, 30);
    EXPECT_EQ(picker->CrosshairX(), 0);
    EXPECT_EQ(picker->CrosshairY(), 6);
    ASSERT_EQ(TReports::previews.size(), 1u);
    EXPECT_EQ(TReports::previews[0], ColourPalette().GetPixelAt(0, 6));
    EXPECT_EQ(TReports::data, 42);
    // MoveCrosshair clamps first and then tells whether the position changed. (-5, 6) is again (0,
    // 6), so it returns false, and 128 below becomes 127, where the crosshair already stands.
    EXPECT_FALSE(picker->MoveCrosshair(-5, 6)) << "the tap's move was clamped";
    EXPECT_TRUE(picker->MoveCrosshair(127, 0));
    EXPECT_FALSE(picker->MoveCrosshair(128, 0));
    // Putting the finger down moves the crosshair as well, without waiting for a tap.
    Tap(picker, 10 + 30, 24 + 40, kEventFingerDown);
    EXPECT_EQ(picker->CrosshairX(), 30);
    EXPECT_EQ(picker->CrosshairY(), 40);
    Key(kKeyEnter);
    ASSERT_EQ(TReports::choices.size(), 1u);
    EXPECT_EQ(TReports::choices[0], ColourPalette().GetPixelAt(30, 40));
    EXPECT_TRUE(TReports::pickerGone);
    ExpectClosed();
}

TEST_F(ColourPickerTest, EveryCancelReportsNoColourAfterTheDeletion)
{
    enum TWay { kEsc, kSoftKey, kTapOutside };
    for (TWay way : {kEsc, kSoftKey, kTapOutside}) {
        TReports::previews.clear();
        CComplexColorPicker *picker = Open(0x7C00);
        picker->MoveCrosshair(3, 3);
        // The move above sent a preview of its own. Clearing it leaves the cancel's report as the
        // single entry.
        TReports::previews.clear();
        if (way == kEsc)
            Key(kKeyEsc);
        else if (way == kSoftKey)
            menu->PressKey(4);
        else
            Tap(view.get(), 2, 2);
        ASSERT_EQ(TReports::previews.size(), 1u) << way;
        EXPECT_EQ(TReports::previews[0], kNoColour) << way;
        EXPECT_TRUE(TReports::pickerGone) << way;
        EXPECT_TRUE(TReports::choices.empty()) << way;
        EXPECT_EQ(view->taps, 0) << "the tap outside only cancels";
        ExpectClosed();
    }
}

TEST_F(ColourPickerTest, OkWithoutAMoveReportsNothingWhenAMoveIsRequired)
{
    // With this flag, OK on an untouched crosshair closes the picker without calling Choice. The
    // tap on the next picker counts as a move, so its OK reports.
    Open(0x7C00, kPickerNeedsMove);
    menu->PressKey(5);
    EXPECT_TRUE(TReports::choices.empty());
    ExpectClosed();
    CComplexColorPicker *picker = Open(0x7C00, kPickerNeedsMove);
    Tap(picker, 20, 30);
    menu->PressKey(5);
    EXPECT_EQ(TReports::choices.size(), 1u);
    // Without the flag, OK reports the initial colour even though nothing was moved.
    Open(0x7C00);
    Key(kKeyEnter);
    ASSERT_EQ(TReports::choices.size(), 2u);
    EXPECT_EQ(TReports::choices[1], 0x7C00);
}

TEST_F(ColourPickerTest, ArrowsStepOnceAndUnusedKeysAreRefused)
{
    CComplexColorPicker *picker = Open(kNoColour);
    Key(kKeyRight);
    EXPECT_EQ(picker->CrosshairX(), 65);
    EXPECT_EQ(picker->CrosshairY(), 64);
    // Gives a key-repeat timer time to run; since no key is held, it must not add a second step.
    Advance(1000);
    timers->RunDue();
    EXPECT_EQ(picker->CrosshairX(), 65) << "no key is held on the host";
    Key(kKeyUp + 51);   // shifted Up is an arrow too
    EXPECT_EQ(picker->CrosshairY(), 63);
    // Puts the crosshair at the left edge, where Left cannot move it and the repeat has to end
    // with its count at 0.
    picker->MoveCrosshair(0, 0);
    Key(kKeyLeft);
    EXPECT_EQ(picker->CrosshairX(), 0) << "a clamped step stops";
    EXPECT_EQ(picker->RepeatCount(), 0);

    int flashes = s_flashes;
    // One unused key and two unused soft keys: each must flash once and leave the picker open.
    Key(42);
    menu->PressKey(0);
    menu->PressKey(3);
    EXPECT_EQ(s_flashes, flashes + 3);
    EXPECT_EQ(Focus(), picker);
    Key(kKeyEsc);
}

TEST_F(ColourPickerTest, PickerPng)
{
    CComplexColorPicker *picker = Open(0x03E0);
    picker->MoveCrosshair(50, 30);
    // Saved before the comparison, so that the picture is there to look at when the fingerprint
    // differs.
    SavePng("std_colour_picker.png");
    EXPECT_EQ(ScreenFingerprint(*desktop), kGoldenPicker) << std::hex << ScreenFingerprint(*desktop);
    int ox = picker->x, oy = picker->y;
    // Crosshair arms and the swatch in the colour under it.
    EXPECT_EQ(desktop->Row(oy + 24 + 30)[ox + 10 + 50 - 2], ThemeColour(kThemeText));
    // The palette starts at (10, 24) and the crosshair is at (50, 30), so this is two pixels up
    // its vertical arm.
    EXPECT_EQ(desktop->Row(oy + 24 + 30 - 2)[ox + 10 + 50], ThemeColour(kThemeText));
    EXPECT_EQ(desktop->Row(oy + 165)[ox + 70], ColourPalette().GetPixelAt(50, 30));
    // A palette point away from the crosshair must show the palette's own colour unchanged.
    EXPECT_EQ(desktop->Row(oy + 24 + 100)[ox + 10 + 100], ColourPalette().GetPixelAt(100, 100));
    // The picker is 148 by 178, so this pixel lies just past its bottom right corner.
    EXPECT_EQ(desktop->Row(oy + 178)[ox + 148], ThemeColour(kThemeGrey)) << "the shadow";
    Key(kKeyEsc);
}

} // namespace
