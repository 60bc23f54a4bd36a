/*
 * Checks how tick marks, grid lines, axes and edge labels are computed from a pair of plot axes
 * and then drawn. Tick sets are computed directly from an axis and a spacing, while the drawing
 * tests run DrawDecorations on a decorator that records calls as strings, or on a framebuffer
 * decorator whose pixels are read back. The label tests follow a fixed order: ComputeLabels fills
 * the record and the boxes, and saving pixels, drawing labels and cutting out the label-free
 * region then work from those boxes. Boxes 0 to 2 belong to the x axis, 3 to 5 to the y axis.
 */
#include "Tamsk/plot/drawing/axes_labels.h"
#include "Tamsk/plot/drawing/axes_ticks.h"
#include "Tamsk/plot/sketch/label_region.h"

#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/plot/drawing/plot_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plot_test::Exact;

namespace {

// Column 1 holds Xmin and column 319 Xmax, so 318 steps span the window; 219 rows give 218 steps.
// With y from -10.9 to 10.9 a row is 0.1, which puts y = 0 on row 109.
constexpr int kAxesWidth = 320;
constexpr int kAxesHeight = 219;

TPlotAxes Axes(const char *xmin, const char *xmax, const char *ymin, const char *ymax)
{
    TPlotAxes axes;
    axes.SetUp({Exact(xmin), Exact(xmax), Exact(ymin), Exact(ymax)}, kAxesWidth, kAxesHeight, false, false);
    return axes;
}

// Writes down every drawing call.
class TRecordingDecorator : public ABCPlotDecorator {
public:
    using ABCPlotDecorator::ABCPlotDecorator;
    int GetWidth() const override { return kAxesWidth; }
    int GetHeight() const override { return kAxesHeight; }
    TPixelBounds GetBounds() const override { return {0, 0, kAxesWidth, kAxesHeight}; }
    // The roles get different numbers, so the last field of a recorded line or pixel tells axes
    // and marks (1) from grid lines (2) and dots (3).
    std::uint16_t GetAxisColour() const override { return 1; }
    std::uint16_t GetGridColour(bool) const override { return 2; }
    std::uint16_t GetDotColour() const override { return 3; }
    void Clear() override { calls.push_back("C"); }
    void FillRect(int x0, int x1, int y0, int y1, std::uint16_t c) override { Log("F", x0, x1, y0, y1, c); }
    void HLine(int x0, int x1, int y, std::uint16_t c) override { Log("H", x0, x1, y, c); }
    void VLine(int x, int y0, int y1, std::uint16_t c) override { Log("V", x, y0, y1, c); }
    void SetPixel(int x, int y, std::uint16_t c) override { Log("P", x, y, c); }
    // A fixed 6 per character makes the box widths independent of fonts: "18" measures 12.
    int MeasureText(const char16_t *text, int) const override { return 6 * static_cast<int>(std::u16string(text).size()); }
    void DrawText(int x, int y, const char16_t *, int) override { Log("T", x, y); }
    const char16_t *GetXAxisName() const override { return u"X"; }
    const char16_t *GetYAxisName() const override { return u"Y"; }

    // Compares at position 0 only, so "V" counts the calls that begin with it.
    int Count(const char *kind) const
    {
        int n = 0;
        for (const std::string &c : calls)
            n += c.rfind(kind, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> calls;

private:
    // Joins kind and numbers with single spaces, as in "V 160 0 218 1". The tests compare these
    // strings literally, so the format and the order of the arguments must stay.
    template <class... T> void Log(const char *kind, T... v)
    {
        std::string s = kind;
        ((s += " " + std::to_string(v)), ...);
        calls.push_back(s);
    }
};

// Walks the positions upwards, so front() and back() of the result are the outermost ticks.
std::vector<int> Ticks(const TTickSet &set)
{
    std::vector<int> out;
    for (int p = 0; p < set.count; ++p)
        if (set.Has(p))
            out.push_back(p);
    return out;
}

} // namespace

TEST(Ticks, SpacingDecidesWhatIsComputed)
{
    // One unit is 318/20 = 15.9 pixels on x.
    const TPlotAxes axes = Axes("-10", "10", "-10.9", "10.9");
    struct TCase {
        const char *spacing;
        bool wanted, marks;
        // TicksTooClose alone still comes with ticks, for marks; together with TicksTooDense the
        // set is empty.
        std::uint8_t flags;
        int ticks;
    };
    // Spacing 1 puts ticks on -10 to 10, which makes 21, and 0.2 makes 20 / 0.2 + 1 = 101. Without
    // marks a gap of 3.2 pixels has no use, so nothing is computed. Zero, negative and infinite
    // spacings answer like one that is too fine, and so does an axis that is not wanted.
    const TCase cases[] = {
        {"1", true, true, 0, 21},
        {"5", true, false, 0, 5},
        {"0.2", true, true, TicksTooClose, 101},     // 3.2 pixels: marks only
        {"0.2", true, false, TicksTooDense | TicksTooClose, 0},
        {"0.05", true, true, TicksTooDense | TicksTooClose, 0},   // under a pixel
        {"0", true, true, TicksTooDense | TicksTooClose, 0},
        {"-1", true, true, TicksTooDense | TicksTooClose, 0},
        {"inf", true, true, TicksTooDense | TicksTooClose, 0},
        {"1", false, false, TicksTooDense | TicksTooClose, 0},
    };
    for (const TCase &c : cases) {
        TTickSet set;
        ComputeTicks(set, c.wanted, c.marks, kAxesWidth, axes.x, Exact(c.spacing));
        EXPECT_EQ(set.flags, c.flags) << c.spacing;
        EXPECT_EQ(static_cast<int>(Ticks(set).size()), c.ticks) << c.spacing;
    }
    TTickSet undefined;
    ComputeTicks(undefined, true, true, kAxesWidth, axes.x, RealUndefined);
    EXPECT_EQ(undefined.flags, TicksTooDense | TicksTooClose);
    TTickSet ones;
    ComputeTicks(ones, true, true, kAxesWidth, axes.x, RealOne);
    // The first tick is -10 on column 1, as column 0 lies left of Xmin.
    EXPECT_EQ(Ticks(ones).front(), 1);
    EXPECT_EQ(Ticks(ones).back(), 319);
    TTickSet rows;
    ComputeTicks(rows, true, true, kAxesHeight, axes.y, RealOne);
    // The ends at 10.9 either way are no multiples of 1, so the ticks run from row 9 (y = 10) to
    // row 209 (y = -10).
    EXPECT_EQ(Ticks(rows).size(), 21u);
}

TEST(Ticks, AWalkThatCannotLeaveTheRangeIsTooDense)
{
    // A spacing of about 1.3 pixels that rounding swallows: v + spacing is v.
    const TPlotAxes axes = Axes("1", "1.0000000001", "-1", "1");
    TTickSet set;
    // 4E-13 x 318 / 1E-10 is 1.27 pixels, so a test for less than one pixel would let this spacing
    // through. The walk itself has to notice that it makes no progress, or it would not end.
    ComputeTicks(set, true, true, kAxesWidth, axes.x, Exact("4E-13"));
    EXPECT_EQ(set.flags, TicksTooDense | TicksTooClose);
}

TEST(Decorations, DrawOrderAndDensity)
{
    const TPlotAxes axes = Axes("-10", "10", "-10.9", "10.9");
    const std::uint32_t all = StyleXAxis | StyleYAxis | StyleXGrid | StyleYGrid | StyleGridDots | StyleXTicks |
                              StyleYTicks;
    {
        TRecordingDecorator d(&axes, all);
        // Spacing 5 hits -10, -5, 0, 5 and 10 on both axes, which gives five columns, five rows
        // and a dot at each of their crossings.
        DrawDecorations(d, {Exact("5"), Exact("5")});
        ASSERT_FALSE(d.calls.empty());
        EXPECT_EQ(d.calls.front(), "C");
        EXPECT_EQ(d.Count("V"), 5 + 5 + 1);   // grid, marks, the y axis
        EXPECT_EQ(d.Count("P"), 5 * 5);
        // Axes last, through the origin (column 160, row 109).
        EXPECT_EQ(d.calls[d.calls.size() - 2], "H 0 319 109 1");
        EXPECT_EQ(d.calls.back(), "V 160 0 218 1");
        // Grid before dots before marks.
        const auto first = [&d](const char *s) {
            for (std::size_t i = 0; i < d.calls.size(); ++i)
                if (d.calls[i].rfind(s, 0) == 0)
                    return i;
            return d.calls.size();
        };
        EXPECT_LT(first("V 240 0 218 2"), first("P"));
        // The value 5 lies at 160 + 79.5, rounded to column 240. Its mark reaches two rows to each
        // side of axis row 109, hence 107 to 111.
        EXPECT_LT(first("P"), first("V 240 107 111 1"));
    }
    {
        // Under one pixel: no grid, no dots, solid 5-pixel bands.
        TRecordingDecorator d(&axes, all);
        // 0.01 is 0.16 columns or 0.1 rows. The bands stand in for the marks, two pixels to each
        // side of row 109 and column 160, and the axis lines still follow them.
        DrawDecorations(d, {Exact("0.01"), Exact("0.01")});
        EXPECT_EQ(d.Count("P"), 0);
        const std::vector<std::string> expected = {"C", "F 0 319 107 111 1", "F 158 162 0 218 1", "H 0 319 109 1",
                                                   "V 160 0 218 1"};
        EXPECT_EQ(d.calls, expected);
    }
    {
        // One to four pixels: marks, but no grid and no dots.
        TRecordingDecorator d(&axes, all);
        // 0.2 is 3.18 columns or 2 rows. The y range holds the multiples of 0.2 from -10.8 to
        // 10.8, which makes 109 marks against 101 on x; the extra one in each count is the axis
        // line.
        DrawDecorations(d, {Exact("0.2"), Exact("0.2")});
        EXPECT_EQ(d.Count("P"), 0);
        EXPECT_EQ(d.Count("V"), 101 + 1);
        EXPECT_EQ(d.Count("H"), 109 + 1);
    }
}

TEST(Decorations, SaturatedAxisRowsStayInRange)
{
    // The origin is far off the view: rows and columns of the axes saturate.
    TPlotAxes axes = Axes("1E300", "2E300", "1E300", "2E300");
    TRecordingDecorator d(&axes, StyleXAxis | StyleYAxis | StyleXTicks | StyleYTicks);
    DrawDecorations(d, {Exact("0.001"), Exact("0.001")});
    // "-2147" begins the decimal text of the lowest 32-bit integer, so a coordinate stuck at that
    // end shows up in the recorded string.
    for (const std::string &c : d.calls)
        EXPECT_EQ(c.find("-2147"), std::string::npos) << c;
}

TEST(Labels, XLabelsNeedTheAxisWithinFortyRows)
{
    struct TCase {
        int offset;
        bool labels;
    };
    // Row 109 holds y = 0; the offset moves it.
    const TCase cases[] = {{-150, false}, {-149, true}, {0, true}, {150, true}, {151, false}};
    for (const TCase &c : cases) {
        TPlotAxes axes = Axes("-10", "10", "-10.9", "10.9");
        // The offset is added to row 109: -149 gives row -40 and 150 gives row 259, the outermost
        // rows that still get labels, while -41 and 260 are too far away.
        axes.y.pixelOffset = c.offset;
        TRecordingDecorator d(&axes, StyleXAxis | StyleXLabels);
        TLabelRecord labels;
        TLabelBox boxes[LabelBoxCount];
        ComputeLabels(d, labels, boxes);
        // A width of 0 stands for a label that is not there.
        EXPECT_EQ(boxes[0].width != 0, c.labels) << c.offset;
        EXPECT_EQ(labels.axes[0].widths[1] != 0, c.labels) << c.offset;
    }
}

TEST(Labels, YNameOnTheOuterSideOfTheAxis)
{
    for (const char *xmin : {"-2", "-18"}) {
        // The y axis at column 1 + 318 x 2/20 (left half) or 1 + 318 x 18/20.
        TPlotAxes axes = Axes(xmin, std::string(xmin) == "-2" ? "18" : "2", "-10.9", "10.9");
        // This is column 33 for -2 to 18 (32.8 rounded) and column 287 for -18 to 2.
        const int column = axes.x.ValueToPixel(RealZero);
        TRecordingDecorator d(&axes, StyleYAxis | StyleYLabels | StyleXAxis | StyleXLabels);
        TLabelRecord labels;
        TLabelBox boxes[LabelBoxCount];
        ComputeLabels(d, labels, boxes);
        const TLabelBox &name = boxes[3], &top = boxes[4], &bottom = boxes[5];
        if (2 * column < kAxesWidth) {
            EXPECT_LT(name.x + name.width, column) << xmin;
            EXPECT_GT(top.x, column);
            EXPECT_GT(bottom.x, column);
        } else {
            EXPECT_GT(name.x, column) << xmin;
            EXPECT_LT(top.x + top.width, column);
            EXPECT_LT(bottom.x + bottom.width, column);
        }
        EXPECT_LT(top.y, bottom.y);
        // x name above the axis at the right, the values below it.
        EXPECT_LT(boxes[0].y + boxes[0].height, 109);
        EXPECT_GT(boxes[1].y, 109);
        // The values at column 0 (left of Xmin) and column 319 (Xmax).
        const bool left = std::string(xmin) == "-2";
        // Column 0 is one step of 20/318 = 0.06289308176 left of Xmin, so the low label is not -2
        // itself. Labels show up to 12 significant digits and use U+2212 as the minus sign.
        EXPECT_EQ(std::u16string(labels.axes[0].low), left ? u"\u22122.06289308176" : u"\u221218.0628930818");
        EXPECT_EQ(std::u16string(labels.axes[0].high), left ? u"18" : u"2");
    }
}

TEST(FramebufferDecorator, ColoursAndHatching)
{
    // The weight n mixes n parts of the first colour with one part of the second and rounds each
    // channel to the nearest: 31 x 3 / 4 = 23.25 gives 23, and 31 / 4 = 7.75 gives 8.
    EXPECT_EQ(BlendRGB555Weighted(0x7FFF, 0x0000, 1), 0x4210);
    EXPECT_EQ(BlendRGB555Weighted(31, 0, 1), 16);
    EXPECT_EQ(BlendRGB555Weighted(31, 0, 3), 23);
    EXPECT_EQ(BlendRGB555Weighted(31, 0, 7), 27);
    EXPECT_EQ(BlendRGB555Weighted(31, 0, 15), 29);
    EXPECT_EQ(BlendRGB555Weighted(31, 0, 31), 30);
    EXPECT_EQ(BlendRGB555Weighted(0, 31, 3), 8);
    Cbitmap bitmap(40, 20);
    TPlotAxes axes = Axes("-10", "10", "-10.9", "10.9");
    CFramebufferPlotDecorator d(&bitmap, &axes, 0);
    // The light theme: shadows 0x4631 and 0x739C over white.
    EXPECT_EQ(d.GetGridColour(false), 0x77BD);
    EXPECT_EQ(d.GetDotColour(), 0x4A52);
    EXPECT_EQ(d.GetAxisColour(), 0x0000);
    // The clear has to come before the fills, as the checks on untouched pixels expect its white.
    d.Clear();
    EXPECT_EQ(bitmap.GetPixel(39, 19), 0x7FFF);
    // The high bit of the colour asks for hatching. Bounds are inclusive, so this covers 12 x 6 =
    // 72 pixels and half of them take the ink; column 12 stays white.
    d.FillRect(0, 11, 0, 5, 0x8000 | 0x001F);
    int set = 0;
    for (int y = 0; y <= 5; ++y)
        for (int x = 0; x <= 11; ++x)
            set += bitmap.GetPixel(x, y) == 0x001F ? 1 : 0;
    EXPECT_EQ(set, 36);   // pattern 21: every other diagonal
    EXPECT_EQ(bitmap.GetPixel(12, 0), 0x7FFF);
    d.FillRect(20, 21, 0, 1, 0x03E0);
    EXPECT_EQ(bitmap.GetPixel(21, 1), 0x03E0);
}

TEST(Labels, StripRestoresThePixelsUnderTheLabels)
{
    TPlotAxes axes = Axes("-10", "10", "-10.9", "10.9");
    Cbitmap bitmap(kAxesWidth, kAxesHeight);
    const std::uint32_t style = StyleXAxis | StyleYAxis | StyleXLabels | StyleYLabels | StyleXGrid | StyleYGrid |
                                StyleXTicks | StyleYTicks;
    CFramebufferPlotDecorator d(&bitmap, &axes, style);
    DrawDecorations(d, {RealOne, RealOne});
    // This copy serves twice: drawing the labels must change the bitmap, and restoring must bring
    // it back exactly.
    const std::vector<std::uint16_t> before(bitmap.pixels, bitmap.pixels + kAxesWidth * kAxesHeight);
    TLabelRecord labels;
    TLabelBox boxes[LabelBoxCount];
    ComputeLabels(d, labels, boxes);
    TLabelStrip strip;
    // Must run after ComputeLabels, which sets the boxes, and before DrawLabels, or the strip
    // would hold label pixels instead of the plot.
    strip.SaveUnder(&bitmap, boxes);
    DrawLabels(d, labels, boxes);
    EXPECT_NE(std::vector<std::uint16_t>(bitmap.pixels, bitmap.pixels + kAxesWidth * kAxesHeight), before);
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "plot_decorations.png");
    // Written while the labels are still on the bitmap, so the picture shows them.
    EXPECT_TRUE(test_support::WriteRgb555Png(path, bitmap.pixels, kAxesWidth, kAxesHeight, bitmap.stride));
    strip.RestoreUnder(&bitmap, boxes);
    EXPECT_EQ(std::vector<std::uint16_t>(bitmap.pixels, bitmap.pixels + kAxesWidth * kAxesHeight), before);
    EXPECT_GE(strip.Width(), 100);
}

TEST(Labels, LabelFreeRegionCoversTheWindowButTheBoxes)
{
    Cbitmap screen(kAxesWidth + 20, kAxesHeight + 30);
    Cbitmap window(&screen, 10, 20, kAxesWidth, kAxesHeight);
    TPlotAxes axes = Axes("-10", "10", "-10.9", "10.9");
    CFramebufferPlotDecorator d(&window, &axes, StyleXAxis | StyleYAxis | StyleXLabels | StyleYLabels);
    TLabelRecord labels;
    TLabelBox boxes[LabelBoxCount];
    ComputeLabels(d, labels, boxes);
    for (const bool yLabels : {true, false}) {
        // The list lives for one pass, so its views are gone before the next pass and before the
        // children are counted at the end.
        const TViewList views = LabelFreeRegion(&window, boxes, true, yLabels);
        ASSERT_FALSE(views.empty());
        std::vector<int> covered(static_cast<std::size_t>(kAxesWidth * kAxesHeight), 0);
        for (const auto &v : views) {
            EXPECT_EQ(v->parent, &window);
            for (int y = v->y; y < v->y + v->height; ++y)
                for (int x = v->x; x < v->x + v->width; ++x)
                    ++covered[static_cast<std::size_t>(y * kAxesWidth + x)];
        }
        for (int y = 0; y < kAxesHeight; ++y)
            for (int x = 0; x < kAxesWidth; ++x) {
                bool inBox = false;
                for (int i = 0; i < LabelBoxCount; ++i) {
                    const TLabelBox &b = boxes[i];
                    // With yLabels false, boxes 3 to 5 keep their sizes but must be covered by the
                    // views like the rest of the window.
                    inBox = inBox || ((i < 3 || yLabels) && b.width && x >= b.x && x < b.x + b.width && y >= b.y &&
                                      y < b.y + b.height);
                }
                ASSERT_EQ(covered[static_cast<std::size_t>(y * kAxesWidth + x)], inBox ? 0 : 1) << x << "," << y;
            }
    }
    // The views unlinked themselves: only the window is left on the screen.
    EXPECT_EQ(window.childCount, 0);
}
