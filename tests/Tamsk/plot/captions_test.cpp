/*
 * Checks the text and margins of the captions drawn in a band below the plot. The captions are
 * given the view and read its cursor, trace and tool state when they render, so the tests change
 * the view and render the same caption again. Text is captured through a TTextBuilder; margins are
 * checked by painting the caption on the desktop and looking for pixels that differ from the
 * background.
 */
#include "Tamsk/language/text_builder.h"
#include "Tamsk/plot/captions.h"
#include "Tamsk/numbers/format_real.h"
#include "Tamsk/system/system_format.h"
#include "Tamsk/ui/ui_services.h"
#include "tests/Tamsk/plot/plot_view_fixture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const TGeometry kBand = {0, PlotAreaHeight, PlotCaptionWidth, 21};

class Captions : public PlotViewTest {
protected:
    static std::u16string Text(CRenderedCaption &caption)
    {
        char16_t buffer[256] = {};
        TTextBuilder out(buffer, 255);
        caption.Render(&out);
        return buffer;
    }
    // Expected numbers go through the default formatter, so the tests need not spell its minus
    // sign or its text for undefined.
    static std::u16string Formatted(const TBcdReal &v)
    {
        char16_t buffer[FormatRealBufferSize] = {};
        FormatRealDefault(&v, buffer);
        return buffer;
    }
    // Columns of the band's rows 1.. that hold anything but the menu colour.
    static bool InkInColumns(Cwindow &w, int from, int to)
    {
        // Row 0 is left out, and to is exclusive, so adjoining ranges do not overlap.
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
    v.cursorX = Real(1.5);
    v.cursorY = Real(-2);
    EXPECT_EQ(Text(caption), u"X: 1.5 Y: " + Formatted(Real(-2)));
    v.cursorY = RealUndefined;
    EXPECT_EQ(Text(caption), u"X: 1.5 Y: " + Formatted(RealUndefined));
}

TEST_F(Captions, TraceShowsTheCurveValueAndTraceInfoTheDefinition)
{
    SetCurves({u"", u"X^2+1"});
    TestGrapher &v = OpenView();
    v.SetCurrentCurve(0);
    // At X = 3 the curve gives 3 * 3 + 1 = 10.
    v.PlotState().cursorX = Real(3);
    v.SetTraceMode(true, false);
    CCursorCaption caption(kBand, &v);
    EXPECT_EQ(Text(caption), u"X: 3 : 10") << "the fixture's curves have no names";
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
    CRootCaption root(kBand, &v, StringFrom);
    EXPECT_EQ(Text(root), u"From: 0.25");

    CSignedAreaCaption area(kBand, &v);
    // The caption picks its prompt by which ends are undefined: no start asks From, a start
    // without an end asks To, and both ends give Calculating until SetResult is called. The
    // prompts show the cursor, still 0.25, not a stored end.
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
    // A text this long pushes against the right margin; a short one would leave it empty without
    // proving anything.
    const std::u16string longText(200, u'W');
    struct Case {
        // The left margin varies with x, 2 at x = 0 and 1 but 3 at x = 2, and the right margin
        // with the kind: 2, 4 and 5.
        int x;
        int kind;   // 0 billboard, 1 root, 2 signed area
        int left, right;
    } const cases[] = {{0, 0, 2, 2}, {1, 0, 2, 2}, {2, 0, 3, 2}, {0, 1, 2, 4}, {0, 2, 2, 5}};
    v.PlotState().cursorX = Real(-1234567.891);
    v.toolState.areaStart = Real(1);
    v.toolState.areaEnd = Real(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x * 10 + c.kind);
        const TGeometry g = {c.x, PlotAreaHeight, PlotCaptionWidth, 21};
        std::unique_ptr<CRenderedCaption> caption;
        if (c.kind == 0)
            caption = std::make_unique<CBillboardCaption>(g, &v, longText.c_str());
        else if (c.kind == 1)
            caption = std::make_unique<CRootCaption>(g, &v, StringSignedArea);
        else {
            // Held by its own type first, because SetResult is called before the pointer moves to
            // the base type. The result also keeps the caption from rendering Calculating.
            auto area = std::make_unique<CSignedAreaCaption>(g, &v);
            area->SetResult(Real(-98765432.1012));
            caption = std::move(area);
        }
        EXPECT_EQ(caption->LeftMargin(), c.left);
        EXPECT_EQ(caption->RightMargin(), c.right);
        desktop->MoveChild(caption.get(), 0);
        // Set by hand so that the check after Paint proves that painting clears it.
        caption->flags |= kFlagNeedsRepaint;
        caption->Paint();
        EXPECT_FALSE(caption->flags & kFlagNeedsRepaint);
        EXPECT_FALSE(InkInColumns(*caption, 0, c.left));
        EXPECT_FALSE(InkInColumns(*caption, caption->width - c.right, caption->width));
        // Without this check a caption that painted nothing would pass both margin checks.
        EXPECT_TRUE(InkInColumns(*caption, c.left, c.left + 12)) << "the text starts at the margin";
        if (c.kind == 0 && c.x == 2)
            test_support::WriteRgb555Png("/tmp/h9/caption_billboard.png", desktop->pixels, desktop->width,
                                         desktop->height, desktop->stride);
        if (c.kind == 2)
            test_support::WriteRgb555Png("/tmp/h9/caption_signed_area.png", desktop->pixels, desktop->width,
                                         desktop->height, desktop->stride);
    }
}

} // namespace
