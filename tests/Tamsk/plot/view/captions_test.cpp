/*
 * Checks plot captions in two ways. Text() renders a caption into a string, which pins down the
 * wording for each state of the view. The pixel tests make the caption a child of desktop, set
 * kFlagNeedsRepaint, call Paint and search columns of the band for ink. Captions take their
 * content from the view whenever they render, so a test changes the cursor or tool state and
 * renders the same object again. CaptionTools adds a system menu for the tests of hit testing,
 * freezing and the area computation.
 */
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Height 21 at the foot of the plot area; the Compute test expects an area caption to end up with
// exactly this geometry.
const TGeometry kBand = {0, PlotAreaHeight, PlotCaptionWidth, 21};

class Captions : public PlotViewTest {
protected:
    static std::u16string Text(CRenderedCaption &caption)
    {
        // The builder is given 255 of the 256 zeroed units, so a zero is left at the end for the
        // conversion to a string to stop at.
        char16_t buffer[256] = {};
        TTextBuilder out(buffer, 255);
        caption.Render(&out);
        return buffer;
    }
    // Expected negative and undefined values go through the default formatter, so the tests need
    // not spell out which characters it uses for them.
    static std::u16string Formatted(const TBcdReal &v)
    {
        char16_t buffer[FormatRealBufferSize] = {};
        FormatRealDefault(&v, buffer);
        return buffer;
    }
    // Columns of the band's rows 1.. that hold anything but the menu colour.
    static bool InkInColumns(Cwindow &w, int from, int to)
    {
        // Row 0 is skipped, so whatever is drawn there does not count as text. The column range
        // excludes its end: from 0 to 2 looks at columns 0 and 1.
        for (int y = 1; y < w.height; ++y)
            for (int x = from; x < to; ++x)
                if (w.GetPixel(x, y) != ThemeColour(kThemeLightGrey))
                    return true;
        return false;
    }
};

TEST_F(Captions, TheFreeCursorShowsBothValuesEvenWhenYIsUndefined)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    CCursorCaption caption(kBand, &v);
    // The free cursor's point is set on the view itself, while the trace and root tests set
    // cursorX through PlotState().
    v.cursorX = Real(1.5);
    v.cursorY = Real(-2);
    EXPECT_EQ(Text(caption), u"X: 1.5 Y: " + Formatted(Real(-2)));
    v.cursorY = RealUndefined;
    EXPECT_EQ(Text(caption), u"X: 1.5 Y: " + Formatted(RealUndefined));
}

TEST_F(Captions, TraceShowsTheCurveValueAndTraceInfoTheDefinition)
{
    // The empty entry comes first, yet curve 0 turns out to be X^2+1: tracing it at x = 3 shows
    // 3^2 + 1 = 10.
    SetCurves({u"", u"X^2+1"});
    TestGrapher &v = OpenView();
    v.SetCurrentCurve(0);
    v.PlotState().cursorX = Real(3);
    v.SetTraceMode(true, false);
    CCursorCaption caption(kBand, &v);
    EXPECT_EQ(Text(caption), u"X: 3 : 10") << "the fixture's curves have no names";
    // The flag is read at render time, so the same caption switches from the values to the
    // definition without being rebuilt.
    caption.traceInfo = true;
    EXPECT_EQ(Text(caption), u": X^2+1");
}

TEST_F(Captions, MessagesAndResults)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.PlotState().cursorX = Real(0.25);
    CBillboardCaption billboard(kBand, &v, u"Select a point");
    EXPECT_EQ(Text(billboard), u"MSG:Select a point");
    // A root caption puts the cursor's x behind the string whose id it was given.
    CRootCaption root(kBand, &v, StringFrom);
    EXPECT_EQ(Text(root), u"From: 0.25");

    CSignedAreaCaption area(kBand, &v);
    // The area caption picks its text from what is already known: no start asks "From", a start
    // without an end asks "To", both ends without a result show "Calculating…", and a result
    // replaces that. The two prompts show the cursor's x, not a stored end.
    v.toolState.areaStart = RealUndefined;
    v.toolState.areaEnd = RealUndefined;
    EXPECT_EQ(Text(area), u"From: 0.25");
    v.toolState.areaStart = Real(-1);
    EXPECT_EQ(Text(area), u"To: 0.25");
    v.toolState.areaEnd = Real(1);
    EXPECT_FALSE(area.Computed());
    EXPECT_EQ(Text(area), u"Calculating…");
    area.SetResult(Real(2.5));
    EXPECT_EQ(Text(area), u"Signed area: 2.5");
    // Whether a result exists must be kept apart from its value, because Compute also ends with an
    // undefined result when it has no integrand.
    area.SetResult(RealUndefined);
    EXPECT_TRUE(area.Computed()) << "an undefined result is not \"not computed yet\"";

    char16_t buffer[32] = {};
    TTextBuilder out(buffer, 31);
    RenderPlottingCaption(&out);
    EXPECT_EQ(std::u16string(buffer), u"Plotting");
}

TEST_F(Captions, MarginsStayFreeOfText)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    const std::u16string longText(200, u'W');
    // Each case gives the caption's x, its kind and the margins expected. {2, 0, 3, 2} is a
    // billboard at x = 2 that must leave columns 0 to 2 and the last two columns empty. The root
    // and area captions need wider right margins, 4 and 5.
    struct Case {
        int x;
        int kind;   // 0 billboard, 1 root, 2 signed area
        int left, right;
    } const cases[] = {{0, 0, 2, 2}, {1, 0, 2, 2}, {2, 0, 3, 2}, {0, 1, 2, 4}, {0, 2, 2, 5}};
    // Values with many digits make the root and area texts long too, not just the billboard's.
    v.PlotState().cursorX = Real(-1234567.891);
    v.toolState.areaStart = Real(1);
    v.toolState.areaEnd = Real(2);
    for (const Case &c : cases) {
        // The trace number joins x and kind: {2, 0} is reported as 20 and {0, 2} as 2.
        SCOPED_TRACE(c.x * 10 + c.kind);
        const TGeometry g = {c.x, PlotAreaHeight, PlotCaptionWidth, 21};
        std::unique_ptr<CRenderedCaption> caption;
        if (c.kind == 0)
            caption = std::make_unique<CBillboardCaption>(g, &v, longText.c_str());
        else if (c.kind == 1)
            caption = std::make_unique<CRootCaption>(g, &v, StringSignedArea);
        else {
            auto area = std::make_unique<CSignedAreaCaption>(g, &v);
            // With both ends set but no result, the caption would show "Calculating…" instead of
            // the long number.
            area->SetResult(Real(-98765432.1012));
            caption = std::move(area);
        }
        EXPECT_EQ(caption->LeftMargin(), c.left);
        EXPECT_EQ(caption->RightMargin(), c.right);
        // As a child of desktop the caption paints into desktop->pixels, which is also what the
        // PNG files are written from.
        desktop->MoveChild(caption.get(), 0);
        caption->flags |= kFlagNeedsRepaint;
        caption->Paint();
        EXPECT_FALSE(caption->flags & kFlagNeedsRepaint);
        EXPECT_FALSE(InkInColumns(*caption, 0, c.left));
        EXPECT_FALSE(InkInColumns(*caption, caption->width - c.right, caption->width));
        // Without this check a caption that drew nothing would pass both margin checks above.
        EXPECT_TRUE(InkInColumns(*caption, c.left, c.left + 12)) << "the text starts at the margin";
        if (c.kind == 0 && c.x == 2)
            test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/caption_billboard.png", desktop->pixels, desktop->width,
                                         desktop->height, desktop->stride);
        if (c.kind == 2)
            test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/caption_signed_area.png", desktop->pixels, desktop->width,
                                         desktop->height, desktop->stride);
    }
}

} // namespace

namespace {

// A caption that shows the cursor's point after a label of 40 pixels.
class PointCaption : public CRenderedCaption {
public:
    using CRenderedCaption::CRenderedCaption;
    void Render(TTextBuilder *text) override
    {
        ClearBand(text);
        DrawPointPair(text, 40, reserved);
    }
    // Pixels at the right end of the band that the point must not touch.
    int reserved = 0;
};

// Two value pairs with labels of different widths.
class PairCaption : public CRenderedCaption {
public:
    using CRenderedCaption::CRenderedCaption;
    // Both values are the same, so only the label widths decide where the band is divided.
    void Render(TTextBuilder *text) override { DrawValuePair(text, u"X: ", RealOne, u"LONGLABEL: ", RealOne); }
};

// The curve set lambdas below capture nothing, so their data lives at file scope. Index 0 is the X
// part and index 1 the Y part.
const char16_t *g_captionPairTexts[2] = {u"3*COS(T)", u"2*SIN(T)+T/4"};
// The low byte is red: 0x0000FF paints the X definition red and 0xFF0000 the Y definition blue.
std::uint32_t g_captionPairColours[2] = {0x0000FF, 0xFF0000};

// Lends the captions the menu of g_system. The services are global, so the whole set is saved and
// put back around each test.
class CaptionTools : public Captions {
protected:
    void SetUp() override
    {
        Captions::SetUp();
        saved = UiServices();
        UiServices().systemMenu = [] { return g_system ? &g_system->menu : nullptr; };
    }
    void TearDown() override
    {
        // The view is closed first, while systemMenu still answers with the lent menu.
        CloseView();
        UiServices() = saved;
        Captions::TearDown();
    }
    TUiServices saved;
};

TEST_F(CaptionTools, ThePointPairGivesYWhatItNeedsAndKeepsClearOfTheReservedPart)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    PointCaption caption(kBand, &v);
    v.cursorX = Real(1.5);
    v.cursorY = Real(-2);
    // In text form the 40-pixel label shrinks to the leading space.
    EXPECT_EQ(Text(caption), u" (1.5 " + Formatted(Real(-2)) + u")");
    v.cursorX = Real(-1234567.89012);
    v.cursorY = Real(98765.4321);
    desktop->MoveChild(&caption, 0);
    // The ink must begin near column 42, the margin of 2 plus the label's 40. With 120 reserved,
    // the last 122 columns must stay empty.
    for (int reserved : {0, 120}) {
        caption.reserved = reserved;
        caption.flags |= kFlagNeedsRepaint;
        caption.Paint();
        EXPECT_TRUE(InkInColumns(caption, 42, 60));
        EXPECT_FALSE(InkInColumns(caption, caption.width - 2 - reserved, caption.width)) << reserved;
    }
}

TEST_F(CaptionTools, ValuePairsShareTheBandByTheirLabelWidths)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    PairCaption caption(kBand, &v);
    desktop->MoveChild(&caption, 0);
    caption.flags |= kFlagNeedsRepaint;
    caption.Paint();
    auto width = [](const char16_t *s) {
        int w = 0;
        // Measures in the caption's font: the system text size is held to 2 or 3 and then becomes
        // index 0 or 1, so a size of 4 measures like 3.
        MeasureText(s, &w, nullptr, std::clamp(SystemTextSize(), 2, 3) - 2, 1 << 30, 1 << 30, false, false, false);
        return w;
    };
    const int inner = caption.width - 4;
    // The middle moves by half the difference of the labels, which leaves both values equal room.
    // With inner = 300 and labels of 10 and 70, d is 120: the first value gets 120 - 10 = 110 and
    // the second 180 - 70 = 110.
    const int d = (inner + width(u"X: ") - width(u"LONGLABEL: ")) / 2;
    // If the labels were nearly equal, a plain split down the centre would pass the checks below
    // as well.
    ASSERT_LT(d, inner / 2 - 10) << "the longer second label moves the middle left";
    // Band x = inner x + 2 (the left margin).
    EXPECT_FALSE(InkInColumns(caption, 2 + d - 4, 2 + d + 5)) << "the gap about the middle";
    EXPECT_TRUE(InkInColumns(caption, 2 + d + 5, 2 + d + 12)) << "the second label starts right after it";
}

TEST_F(CaptionTools, TheTraceInfoOfAPairShowsBothDefinitionsInTheirColours)
{
    SetCurves({u"3*COS(X)", u"2*SIN(X)+X/4"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    v.SetCurrentCurve(0);
    PaintScreen();
    // The view's own caption uses the same band and would get in the way of the one under test.
    v.caption->Hide();
    const TCurveSetOps *plain = v.curves.ops;
    static TCurveSetOps pairs;
    // Copying the view's table keeps the entries that are not replaced below working. It is static
    // because the view holds a pointer to it.
    pairs = *v.curves.ops;
    pairs.flags = CurveSetPairs;
    pairs.curveName = [](int curve, int second, TTextBuilder &out) {
        out.AppendText(second ? u"Y" : u"X");
        out.AppendUnsigned(std::uint32_t(curve + 1));
    };
    pairs.definitionText = [](int, int second) { return g_captionPairTexts[second]; };
    pairs.colour = [](int, int second) { return g_captionPairColours[second]; };
    v.curves.ops = &pairs;
    CCursorCaption caption(kBand, &v);
    caption.traceInfo = true;
    EXPECT_EQ(Text(caption), u"X1: 3*COS(T), Y1: 2*SIN(T)+T/4");
    desktop->MoveChild(&caption, 0);
    caption.flags |= kFlagNeedsRepaint;
    caption.Paint();
    // Smoothed glyphs blend with the band: a stroke counts by its hue.
    bool red = false, blue = false;
    for (int y = 1; y < caption.height; ++y)
        for (int x = 0; x < caption.width; ++x) {
            const std::uint16_t p = caption.GetPixel(x, y);
            // Pixels hold five bits per channel, red on top and blue at the bottom. An even grey
            // scores 0 in the tests below and pure red scores 31, so 12 accepts blended strokes
            // but not grey ones.
            const int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
            red = red || r - std::max(g, b) >= 12;
            blue = blue || b - std::max(r, g) >= 12;
        }
    EXPECT_TRUE(red) << "the X definition in its curve's colour";
    EXPECT_TRUE(blue) << "the Y definition in its curve's colour";
    SavePng("parametric_caption.png");
    // The view gets its own table back before TearDown closes it.
    v.curves.ops = plain;
}

TEST_F(CaptionTools, TapsOnTheBandGoToTheWindowAbove)
{
    SetCurves({u"X"});
    // HitTest rewrites the point into the coordinates of the window it finds. In the plot-plot
    // layout x = 200 lies in the secondary sketch, which starts at 163, so it becomes 37; x = 161
    // falls in the gap between the sketches and stays with the caption.
    struct Case {
        std::uint32_t layout;
        int x;
        int window;   // 0 primary, 1 secondary, 2 table, 3 caption
        int localX;
    } const cases[] = {
        {PlotLayoutFull, 10, 0, 10},          {PlotLayoutFull, 264, 0, 264},
        {PlotLayoutPlotPlot, 100, 0, 100},    {PlotLayoutPlotPlot, 161, 3, 161},
        {PlotLayoutPlotPlot, 200, 1, 200 - 163}, {PlotLayoutPlotTable, 200, 2, 200 - 165},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout * 1000 + c.x);
        TestGrapher &v = OpenView();
        v.StartPlot(c.layout);
        CCursorCaption caption(kBand, &v);
        int px = c.x, py = 5;
        Cwindow *hit = caption.HitTest(px, py);
        Cwindow *const want[4] = {v.primarySketch, v.secondarySketch, v.table, &caption};
        EXPECT_EQ(hit, want[c.window]);
        EXPECT_EQ(px, c.localX);
        // Row 5 of the band becomes row PlotAreaHeight + 5 of the window above it, because that
        // window's rows count from its own top.
        EXPECT_EQ(py, c.window != 3 ? PlotAreaHeight + 5 : 5);
        CloseView();
    }
}

TEST_F(CaptionTools, FreezingHidesAVisibleCaptionUntilItThaws)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    v.ShowCaption();
    ASSERT_FALSE(v.caption->IsHidden());
    FreezeCaption(&v);
    EXPECT_TRUE(v.caption->IsHidden());
    EXPECT_TRUE(v.caption->flags & CaptionFrozen);
    EXPECT_TRUE(v.caption->flags & CaptionWasVisible);
    // By now the caption is hidden, so a second freeze must not record it as not visible, or it
    // would never come back. Freezes are not counted either: a single thaw ends both.
    FreezeCaption(&v);   // a second chooser over the first
    UnfreezeCaption(&v);
    EXPECT_FALSE(v.caption->IsHidden());
    EXPECT_FALSE(v.caption->flags & (CaptionFrozen | CaptionWasVisible));
    // A hidden caption stays hidden.
    v.caption->Hide();
    FreezeCaption(&v);
    // Without this flag the thaw knows that it has nothing to show again.
    EXPECT_FALSE(v.caption->flags & CaptionWasVisible);
    UnfreezeCaption(&v);
    EXPECT_TRUE(v.caption->IsHidden());
    EXPECT_FALSE(v.caption->flags & CaptionFrozen);
}

TEST_F(CaptionTools, ComputeIntegratesBetweenTheEndsUnderAnOkKey)
{
    SetCurves({u"X^2"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    // Built with a deliberately wrong geometry, so the checks after Compute prove that Compute
    // moves it into the band.
    auto *area = new CSignedAreaCaption({0, 0, 100, 10}, &v);
    v.SetCaption(area);
    v.toolState.areaStart = Real(0);
    v.toolState.areaEnd = Real(3);
    // The integral of X^2 from 0 to 3 is 27 / 3 = 9.
    area->Compute(Parse(u"X^2").Get());
    EXPECT_EQ(area->x, 0);
    EXPECT_EQ(area->y, PlotAreaHeight);
    EXPECT_EQ(area->width, PlotCaptionWidth);
    EXPECT_EQ(area->height, 21);
    EXPECT_TRUE(area->Computed());
    EXPECT_EQ(Text(*area), u"Signed area: 9");
    // Compute replaces the menu as well: only the last of the six keys is filled.
    const TMenuDef &menu = g_system->menu.current;
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(menu.keys[k], nullptr);
    ASSERT_NE(menu.keys[5], nullptr);
    char16_t scratch[11];
    EXPECT_EQ(std::u16string(menu.keys[5]->Label(scratch)), u"OK");
    // With the ends reversed the area changes sign; without an integrand it is undefined.
    std::swap(v.toolState.areaStart, v.toolState.areaEnd);
    area->Compute(Parse(u"X^2").Get());
    EXPECT_EQ(Text(*area), u"Signed area: " + Formatted(Real(-9)));
    // A missing integrand still counts as computed, so the caption does not stay at
    // "Calculating…".
    area->Compute(nullptr);
    EXPECT_TRUE(area->Computed());
    EXPECT_EQ(Text(*area), u"Signed area: " + Formatted(RealUndefined));
    g_system->menu.PressKey(5);   // OK: Esc to the sketch
}

} // namespace
