// The plot view's modes and tools: the zoom box, the signed area with its
// hatch, analysis results, the zoom keys and the plot option variables.
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/tools/plot_tools.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/plot/view/plot_state_text.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shift 5 centres the window on the cursor; plus and minus halve and double its width and height.
constexpr int kKeyPlus = 50, kKeyMinus = 45, kShiftFive = 89;

// OK sits on the sixth menu key, and a null entry means that this key is blank.
bool HasOkKey() { return g_system && g_system->menu.current.keys[5] != nullptr; }

// Copies the sketch's rectangle row by row, so pixel (x, y) is at y * width + x. Other parts of
// the screen, such as the caption, stay out of the comparison.
std::vector<std::uint16_t> SketchPixels(const CDesktop &desktop, const Grapher::CSketch *sketch)
{
    std::vector<std::uint16_t> out;
    for (int y = 0; y < sketch->height; ++y)
        for (int x = 0; x < sketch->width; ++x)
            out.push_back(desktop.Row(sketch->y + y)[sketch->x + x]);
    return out;
}

class PlotTools : public PlotViewTest {
protected:
    TestGrapher &Start(const std::vector<std::u16string> &curves, std::uint32_t layout = PlotLayoutFull)
    {
        SetCurves(curves);
        TestGrapher &v = OpenView();
        v.StartPlot(layout);
        PaintScreen();
        return v;
    }
    // A cursor move as the keys make it (hooks run).
    void MoveTo(TestGrapher &v, int x, int y) { v.Primary()->ScrollToCursor({x, y}, true); }
    // Turns tracing on only if it is off, so it can be called again in the middle of a tool to
    // move the cursor to another x.
    void Trace(TestGrapher &v, double x)
    {
        if (!v.Trace())
            v.SetTraceMode(true, false);
        v.Primary()->JumpToValue(Real(x), false);
    }
    void Save(const std::string &name)
    {
        const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR "/screens", name);
        ASSERT_TRUE(test_support::WriteRgb555Png(path, desktop->pixels, desktop->width, desktop->height,
                                                 desktop->stride));
    }
    // Chooses a row of the focused chooser.
    void Choose(int row)
    {
        // The cast gives null when something other than a chooser has the focus, and the ASSERT
        // then reports it.
        auto *box = dynamic_cast<CChoose2 *>(desktop->Focus());
        ASSERT_NE(box, nullptr);
        // The row has to be selected first, because the event carries no row number.
        box->SetSelection(row);
        box->SendEvent(kChooseEventChoose, 0);
    }
};

// ---- zoom box --------------------------------------------------------------------------

TEST_F(PlotTools, AZoomBoxWithoutAreaHasNoOkAndTwoOksApplyTheBox)
{
    TestGrapher &v = Start({u"X^2/4-3"});
    v.StartBoxZoom();
    EXPECT_EQ(v.ModeIndex(), PlotModeZoomBox);
    EXPECT_NE(Describe(v).find(u"/CAP/ MSG:Select a corner"), std::u16string::npos) << AsciiText(Describe(v));
    MoveTo(v, 100, 60);
    Key(v.Primary(), kKeyEnter);   // the first corner
    // The first Enter fixes a corner where the cursor stands; the second corner follows the cursor
    // from then on.
    EXPECT_EQ(v.toolState.box[0].active, 1);
    EXPECT_NE(Describe(v).find(u"Select opposite corner"), std::u16string::npos);

    // Width or height zero: no OK key, Enter is refused.
    for (TPoint p : {TPoint{100, 60}, TPoint{180, 60}, TPoint{100, 140}}) {
        // The three points cover an empty box, one of height zero and one of width zero, all
        // measured from the corner (100, 60).
        MoveTo(v, p.x, p.y);
        EXPECT_FALSE(HasOkKey()) << p.x << "," << p.y;
        const int before = Flashes();
        Key(v.Primary(), kKeyEnter);
        EXPECT_EQ(Flashes(), before + 1);
        // A refused Enter leaves the tool running, so the user can still move to a proper corner.
        EXPECT_EQ(v.ModeIndex(), PlotModeZoomBox);
    }
    MoveTo(v, 180, 140);
    EXPECT_TRUE(HasOkKey());
    PaintScreen();
    Save("zoom_box.png");

    // Both corners are read before the second Enter, since applying the box changes the axes they
    // are read from.
    const TPlotPoint a = v.Primary()->axes.PixelToPoint(100, 60), b = v.Primary()->axes.PixelToPoint(180, 140);
    // Pixel rows grow downwards while y grows upwards, so the lower corner b gives the smallest y
    // and a the largest.
    const TPlotWindow expected = WindowFromEffective({a.x, b.x, b.y, a.y}, false);
    Key(v.Primary(), kKeyEnter);
    EXPECT_EQ(v.ModeIndex(), PlotModeFreeCursor);
    const TPlotWindow shown = ReadPlotAppHead().window;
    EXPECT_EQ(Double(shown.xMin), Double(expected.xMin));
    EXPECT_EQ(Double(shown.xMax), Double(expected.xMax));
    EXPECT_EQ(Double(shown.yMin), Double(expected.yMin));
    EXPECT_EQ(Double(shown.yMax), Double(expected.yMax));
}

TEST_F(PlotTools, CancellingAZoomBoxLeavesThePictureAsItWas)
{
    TestGrapher &v = Start({u"X"});
    // The cursor is drawn into the picture, so it is removed before both copies; otherwise its
    // pixels would count as differences.
    v.Primary()->RemoveCursor(true);
    const std::vector<std::uint16_t> before = SketchPixels(*desktop, v.Primary());
    v.StartBoxZoom();
    Key(v.Primary(), kKeyEnter);
    // Drags the free corner through (120, 80), (200, 106) and (90, 70), so boxes are drawn and
    // taken back on both sides of the first corner.
    for (int x : {120, 200, 90})
        MoveTo(v, x, 40 + x / 3);
    MoveTo(v, 160, 109);
    Key(v.Primary(), kKeyEsc);
    EXPECT_EQ(v.ModeIndex(), PlotModeFreeCursor);
    v.Primary()->RemoveCursor(true);
    const std::vector<std::uint16_t> after = SketchPixels(*desktop, v.Primary());
    int differing = 0, first = -1;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) {
            ++differing;
            // Only the first differing pixel is kept, to tell where to look when the test fails.
            if (first < 0)
                first = int(i);
        }
    EXPECT_EQ(differing, 0) << "first at " << first % v.Primary()->width << "," << first / v.Primary()->width;
}

// ---- signed area ------------------------------------------------------------------------

TEST_F(PlotTools, TheSignedAreaIntegratesAgainstTheChosenReference)
{
    // The integral of X from -1 to 2 is 2 - 0.5 = 1.5. Against the curve 2, the area 2 * 3 = 6
    // comes off, which gives -4.5.
    struct TCase {
        int row;          // 0: the other curve (2), 1: "X-Axis"
        double expected;  // from -1 to 2
    };
    for (const TCase c : {TCase{1, 1.5}, TCase{0, -4.5}}) {
        SCOPED_TRACE(c.row);
        TestGrapher &v = Start({u"X", u"2"});
        Trace(v, -1);
        v.StartSignedArea();
        Key(v.Primary(), kKeyEnter);
        // With a second curve loaded, the Enter that fixes the start first asks which reference to
        // use.
        ASSERT_EQ(v.OpenCommand(), PlotCommandSecondCurve);
        auto *box = dynamic_cast<CChoose2 *>(desktop->Focus());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::u16string(box->Items()->GetSubItem(box, 1)->GetText(box, 1)), u"X-Axis");
        Choose(c.row);
        EXPECT_EQ(v.OpenCommand(), 0);
        // The chooser is closed, so the trace can move on; the Enter that follows fixes the end at
        // 2.
        Trace(v, 2);
        Key(v.Primary(), kKeyEnter);
        auto *caption = dynamic_cast<CSignedAreaCaption *>(v.caption);
        ASSERT_NE(caption, nullptr);
        const std::u16string text = Describe(v);
        // A negative result is written with the minus sign U+2212, not with a hyphen.
        const std::u16string want = c.expected > 0 ? u"Signed area: 1.5" : u"Signed area: \u22124.5";
        EXPECT_NE(text.find(want), std::u16string::npos) << AsciiText(text);
        // Start opens a new view in each round, so this one is closed first.
        CloseView();
    }
}

// The XOR value a column got, per row: the shaded picture against the plain one.
std::vector<std::uint16_t> Differences(const std::vector<std::uint16_t> &plain, const std::vector<std::uint16_t> &shaded)
{
    // XOR with the plain picture gives back the value that was applied, and 0 where nothing
    // changed. Both copies must have the same size.
    std::vector<std::uint16_t> d(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        d[i] = std::uint16_t(plain[i] ^ shaded[i]);
    return d;
}

TEST_F(PlotTools, ShadingLeftOfTheStartUsesTheOtherPairAboveTheAxis)
{
    // Two values per pair: one is the shade and the other the hatch lines in it. The test expects
    // the upper pair for an area drawn to the right and the lower pair for one drawn to the left.
    const std::uint16_t lower[2] = {8191, 2279}, upper[2] = {31999, 7239};
    for (bool leftwards : {false, true}) {
        SCOPED_TRACE(leftwards);
        TestGrapher &v = Start({u"3"});
        Trace(v, 0);
        v.Primary()->RemoveCursor(true);
        // Taken before the tool starts, as the unshaded picture to compare with.
        const std::vector<std::uint16_t> plain = SketchPixels(*desktop, v.Primary());
        v.StartSignedArea();
        // With a single curve no chooser opens, and the area is measured against the x axis at
        // once.
        Key(v.Primary(), kKeyEnter);
        Trace(v, leftwards ? -3 : 3);
        v.Primary()->RemoveCursor(true);
        const std::vector<std::uint16_t> d = Differences(plain, SketchPixels(*desktop, v.Primary()));
        const int w = v.Primary()->width;
        const int curveRow = v.Primary()->axes.y.ValueToPixel(Real(3));
        const int axisRow = v.Primary()->axes.y.ValueToPixel(Real(0));
        // A column inside the span, which runs from 0 to 3 or from 0 to -3.
        const int column = v.Primary()->axes.x.ValueToPixel(Real(leftwards ? -2 : 2));
        int seen = 0;
        // Leaves out the rows of the curve and the axis, which must stay unshaded and are checked
        // after the loop.
        for (int row = curveRow + 1; row < axisRow; ++row) {
            const std::uint16_t x = d[std::size_t(row * w + column)];
            const std::uint16_t *pair = leftwards ? lower : upper;
            EXPECT_TRUE(x == pair[0] || x == pair[1]) << row << ": " << x;
            // Both values have to occur: a plain fill with the first one alone would pass the
            // check above.
            seen += x == pair[1];
        }
        EXPECT_GT(seen, 0) << "the hatch's second value shows";
        EXPECT_EQ(d[std::size_t(curveRow * w + column)], 0) << "the curve's own row stays";
        EXPECT_EQ(d[std::size_t(axisRow * w + column)], 0) << "the reference's row stays";
        CloseView();
    }
}

TEST_F(PlotTools, TheHatchIsFixedToThePictureAcrossAScroll)
{
    SetOptions(0x000);   // no axes or labels: only the hatch differs
    TestGrapher &v = Start({u"3"});
    Trace(v, -2);
    v.StartSignedArea();
    Key(v.Primary(), kKeyEnter);
    Trace(v, 4);
    v.Primary()->RemoveCursor(true);
    const std::vector<std::uint16_t> before = SketchPixels(*desktop, v.Primary());
    TPoint target{0, 0};
    // Moves the picture 13 pixels to the right, so what was at x - 13 is now at x.
    ASSERT_TRUE(v.Primary()->Scroll({13, 0}, target));
    v.Primary()->flags |= SketchRepaintPending;
    v.Primary()->FlushPending();   // replotted: the hatch is drawn again from the spans
    v.Primary()->RemoveCursor(true);
    const std::vector<std::uint16_t> after = SketchPixels(*desktop, v.Primary());
    const int w = v.Primary()->width;
    const int first = v.Primary()->axes.x.ValueToPixel(Real(-2));
    // The stored span moved with the picture: its start is again the pixel of x = -2 under the
    // scrolled axes.
    ASSERT_EQ(v.toolState.span[0].start, first);
    int compared = 0;
    for (int y = 0; y < v.Primary()->height; ++y)
        for (int x = first; x < w; ++x) {
            // Columns that would fall left of the old picture have nothing to be compared with.
            if (x - 13 < 0)
                continue;
            // An ASSERT stops at the first wrong pixel, where an EXPECT could report thousands.
            ASSERT_EQ(after[std::size_t(y * w + x)], before[std::size_t(y * w + x - 13)]) << x << "," << y;
            ++compared;
        }
    // Makes sure the loops compared a real area and did not pass by skipping everything.
    EXPECT_GT(compared, 1000);
}

TEST_F(PlotTools, SignedAreaShadingInBothThemes)
{
    static const std::uint16_t kDark[12] = {0x7FFF, 0x2108, 0x0000, 0x0842, 0x001F, 0x4210,
                                            0x4210, 0x3DEF, 0x7FFF, 0x4210, 0x1084, 0x7FFF};
    // The theme function is shared by all tests, so it is kept here and put back after the loop.
    auto saved = UiServices().themeColour;
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        // The modulo keeps every colour number inside the twelve entries.
        UiServices().themeColour = dark ? [](int word) { return kDark[word % 12]; } : saved;
        TestGrapher &v = Start({u"X^2/4-3", u"SIN(X)*2"});
        Trace(v, -4);
        v.StartSignedArea();
        Key(v.Primary(), kKeyEnter);
        Choose(0);
        Trace(v, 3);
        PaintScreen();
        Save(dark ? "signed_area_dark.png" : "signed_area_light.png");
        std::uint16_t values[4];
        // The shading values are worked out from the background colour, so the same area gets
        // others in the dark theme.
        ShadingValues(ThemeColour(kThemeBackground), values);
        EXPECT_EQ(values[0], dark ? 31975 : 8191);
        CloseView();
    }
    UiServices().themeColour = saved;
}

// ---- analysis results -----------------------------------------------------------------

TEST_F(PlotTools, RootsAndTheirAbsenceShowInTheCaption)
{
    // The first curve has its root at the square root of 2; the second does not vary, and the
    // caption names that as the likely reason.
    struct TCase {
        const char16_t *curve;
        const char16_t *caption;
    };
    const TCase cases[] = {
        {u"X^2-2", u"/CAP/ Root: 1.41421356237"},
        {u"3", u"/CAP/ No root found. Constant function?"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(AsciiText(c.curve));
        TestGrapher &v = Start({c.curve});
        Trace(v, 1);
        v.FindRoot();
        // A search without a root also ends in result mode, with the message in place of the
        // number.
        EXPECT_EQ(v.ModeIndex(), PlotModeResult);
        const std::u16string text = Describe(v);
        EXPECT_NE(text.find(c.caption), std::u16string::npos) << AsciiText(text);
        CloseView();
    }
}

TEST_F(PlotTools, AnArrowOnAResultGoesBackToTraceAtItsX)
{
    TestGrapher &v = Start({u"X^2-2"});
    Trace(v, 1);
    v.FindRoot();
    // After the search the cursor stands on the root itself, which need not fall on a pixel
    // column.
    const double root = Double(v.PlotState().cursorX);
    EXPECT_NEAR(root, 1.41421356237, 1e-11);
    Key(v.Primary(), kKeyLeft);
    // Lets the view's pending work run before the state is read.
    RunFor(500);
    EXPECT_EQ(v.ModeIndex(), PlotModeTrace);
    EXPECT_TRUE(v.Trace());
    const double step = Double(v.GetXPixelWidth());
    // One step to the left is one pixel width; the half step of tolerance allows for the trace
    // landing on a pixel column.
    EXPECT_NEAR(Double(v.PlotState().cursorX), root - step, step / 2);
    EXPECT_NE(Describe(v).find(u"/MENUS/"), std::u16string::npos);
}

TEST_F(PlotTools, ExtremaAndIntersectionsUseWaypointCaptions)
{
    TestGrapher &v = Start({u"X^2-4*X", u"X"});
    Trace(v, 1);
    // X^2-4*X has its lowest point at X = 2, where it is 4 - 8 = -4.
    v.FindExtremum();
    EXPECT_NE(Describe(v).find(u"/CAP/ Extremum: X: 2 Y: \u22124"), std::u16string::npos) << AsciiText(Describe(v));
    Key(v.Primary(), kKeyEsc);
    EXPECT_EQ(v.ModeIndex(), PlotModeTrace);
    Trace(v, 4);
    // X^2-4*X = X holds at 0 and at 5. The search starts at 4, so it finds 5, where both curves
    // are 5.
    v.FindIntersection(1);
    EXPECT_NE(Describe(v).find(u"/CAP/ Intersection: X: 5 Y: 5"), std::u16string::npos) << AsciiText(Describe(v));
}

// ---- zoom keys and option variables ----------------------------------------------------

TEST_F(PlotTools, ZoomingInHalvesTheWindowAboutTheCentre)
{
    TestGrapher &v = Start({u"X"});
    // The value at the middle pixel, taken before zooming, because zooming must leave it in place.
    const TPlotPoint centre = v.Primary()->axes.PixelToPoint(160, 109);
    Key(v.Primary(), kKeyPlus);
    TPlotWindow w = ReadPlotAppHead().window;
    // From -10..10 and -5..5 the window shrinks to half in both directions, about 0.
    EXPECT_EQ(Double(w.xMin), -5);
    EXPECT_EQ(Double(w.xMax), 5);
    EXPECT_EQ(Double(w.yMin), -2.5);
    EXPECT_EQ(Double(w.yMax), 2.5);
    const TPlotPoint now = v.Primary()->axes.PixelToPoint(160, 109);
    EXPECT_NEAR(Double(now.x), Double(centre.x), 1e-9);
    EXPECT_NEAR(Double(now.y), Double(centre.y), 1e-9);
    Key(v.Primary(), kKeyMinus);
    w = ReadPlotAppHead().window;
    // Zooming out doubles the ranges again, which brings back the starting window.
    EXPECT_EQ(Double(w.xMin), -10);
    EXPECT_EQ(Double(w.yMax), 5);
}

TEST_F(PlotTools, RecentringWithAnUndefinedYCentresOnTheCursorRow)
{
    TestGrapher &v = Start({u"\u221AX"});
    // Gives the cursor a known row first, since the trace below has no y that could place it.
    MoveTo(v, 60, 50);
    Trace(v, -4);   // no value left of 0: the cursor's y is undefined
    ASSERT_EQ(v.cursorY.kind, KindUndefined);
    const TPoint cursor = v.Primary()->CursorPixel();
    // Row and x are read before the key, because recentring replaces the axes that they depend on.
    const TBcdReal rowValue = v.Primary()->axes.PixelToPoint(0, cursor.y).y;
    const TBcdReal x = v.Primary()->axes.x.SnapToPixel(v.cursorX);
    Key(v.Primary(), kShiftFive);
    const TPlotWindow w = ReadPlotAppHead().window;
    // With y undefined, the value at the cursor's row becomes the middle of the new y range.
    EXPECT_NEAR((Double(w.yMin) + Double(w.yMax)) / 2, Double(rowValue), 1e-9);
    EXPECT_NEAR(Double(w.yMax) - Double(w.yMin), 10, 1e-9);
    // The window stays 20 wide over 318 columns and the cursor goes to column 159, so xMin is x -
    // 10.
    EXPECT_NEAR(Double(w.xMin), Double(x) - 20 * 159.0 / 318, 1e-9);
}

TEST_F(PlotTools, CursorAndMethodTakeZeroToTwo)
{
    struct TCase {
        double value;
        int error;   // UI string of the error, 0: stored
    };
    // A fraction and a whole number out of range give different errors; both limits, 0 and 2, are
    // accepted.
    const TCase cases[] = {{1.5, 677}, {3, 671}, {-1, 671}, {2, 0}, {0, 0}};
    for (std::intptr_t mask : {PlotOptionCursorMask, PlotOptionMethodMask}) {
        TBuiltinDesc desc{};
        // The mask tells the shared get and set functions which bits of the options hold the
        // variable.
        desc.parameter = mask;
        for (const TCase &c : cases) {
            SCOPED_TRACE(testing::Message() << mask << " := " << c.value);
            // Every case starts from the same options, so a value stored by the case before cannot
            // hide a failure.
            SetOptions(0x003);
            const TBcdReal r = Real(c.value);
            // References own both the value and the result, so they are released at the end of
            // each case.
            TObjRef value(NewRealObject(&r, 0, false));
            TObjRef result(SetPlotOptionVar(&desc, value.Get(), nullptr, 0));
            if (c.error) {
                ASSERT_TRUE(IsErrorObject(result.Get()));
                // Error codes count from a base; adding it gives the number of the message text in
                // the table above.
                EXPECT_EQ(ErrorMessageStringBase + ErrorObjectCode(result.Get()), c.error);
                // A refused value must not change a single bit of the options.
                EXPECT_EQ(ReadPlotAppHead().options, 0x003u);
                continue;
            }
            TObjRef read(GetPlotOptionVar(&desc, nullptr, 0));
            TBcdReal got{};
            ASSERT_TRUE(GetRealValue(read.Get(), &got));
            EXPECT_EQ(Double(got), c.value);
            // Apart from the variable's own bits, the options must still be what they were before
            // the call.
            EXPECT_EQ(ReadPlotAppHead().options & ~std::uint32_t(mask), 0x003u);
        }
    }
}

TEST_F(PlotTools, ACommandWhoseTestRefusesFlashesAndOpensNothing)
{
    TestGrapher &v = Start({u"X"});
    const int before = Flashes();
    // A menu command first asks whether it applies; if not, it flashes, returns false and opens no
    // box.
    EXPECT_FALSE(v.RunMenuCommand(PlotCommandFontSize, kCentredBoxMode));   // no table
    EXPECT_FALSE(v.RunMenuCommand(PlotCommandSecondCurve, kCentredBoxMode));   // no signed area
    EXPECT_EQ(Flashes(), before + 2);
    EXPECT_EQ(v.OpenCommand(), 0);
    // The focus is checked as well, since a box that had opened would have taken it.
    EXPECT_EQ(desktop->Focus(), v.Primary());
}

// ---- common keys, forms and the table trace ---------------------------------------------

std::u16string g_toolsClipboard;

TEST_F(PlotTools, ShiftViewCopiesTheDescriptionCutTo99Characters)
{
    // Two plots with a trace give a description longer than 99 characters, which the test needs.
    TestGrapher &v = Start({u"X", u"X^2"}, PlotLayoutPlotPlot);
    Trace(v, 1);
    v.ShowCaption();
    auto saved = UiServices().setClipboardText;
    UiServices().setClipboardText = [](const char16_t *text) { g_toolsClipboard = text; };
    g_toolsClipboard.clear();
    // Key 60, the code that copies the definition in the popup, here copies the description of the
    // view.
    Key(v.Primary(), 51 + 9);
    // Put back before the checks, because a failing ASSERT leaves the test at once.
    UiServices().setClipboardText = saved;
    const std::u16string whole = Describe(v);
    ASSERT_GT(whole.size(), 99u);
    EXPECT_EQ(g_toolsClipboard, whole.substr(0, 99));
}

TEST_F(PlotTools, TheGoToFormMovesTheTraceWhenCommitted)
{
    TestGrapher &v = Start({u"X^2"});
    Trace(v, 1);
    // The cancelled round comes first: it must leave x at 1, where the committed round then
    // starts.
    for (bool commit : {false, true}) {
        Cdialog *form = v.OpenSetupForm(PlotPageGoTo);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(v.OpenFormPage(), PlotPageGoTo);
        EXPECT_EQ(Double(form->GetFieldReal(0)), 1) << "the form starts at the trace's x";
        // Changes only the form's field; the trace moves when the form closes with commit set.
        form->SetFieldValue(0, Real(2.5));
        form->Close(commit);
        EXPECT_EQ(v.OpenFormPage(), 0);
        EXPECT_EQ(Double(v.PlotState().cursorX), commit ? 2.5 : 1);
    }
    // The cursor's y follows the new x: 2.5 squared is 6.25.
    EXPECT_EQ(Double(v.cursorY), 6.25);
}

TEST_F(PlotTools, UpAndDownInTheTableTraceSelectTheCurveInTheTable)
{
    TestGrapher &v = Start({u"X", u"X^2", u"X^3"}, PlotLayoutPlotTable);
    ASSERT_EQ(v.ModeIndex(), PlotModeTraceTable);
    // An unchecked cast: it relies on the test view having made its table as a TestTable.
    auto *table = static_cast<TestTable *>(v.table);
    Key(v.Primary(), kKeyDown);
    // The table follows the plot's choice through pending work, so that is run before both are
    // checked.
    RunFor(10);
    EXPECT_EQ(v.GetCurrentCurve(), 1);
    EXPECT_EQ(table->selected, 1);
    // Up undoes Down: the plot's current curve and the table's selection go back to the first
    // together.
    Key(v.Primary(), kKeyUp);
    RunFor(10);
    EXPECT_EQ(v.GetCurrentCurve(), 0);
    EXPECT_EQ(table->selected, 0);
}

} // namespace
